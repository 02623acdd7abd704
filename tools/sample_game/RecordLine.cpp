#include "tools/sample_game/RecordLine.h"

#include <exception>

namespace SampleGame {

const std::string& RecordLine::operator[](const std::string& key) const
{
    static const std::string none;
    const auto found = fields.find(key);
    return found == fields.end() ? none : found->second;
}

long long RecordLine::number(const std::string& key, long long absent) const
{
    const std::string& text = (*this)[key];
    if (text.empty()) {
        return absent;
    }
    try {
        return std::stoll(text, nullptr, 0);
    } catch (const std::exception&) {
        return absent;
    }
}

RecordLine parseRecordLine(const std::string& text)
{
    RecordLine line;
    line.text = text;
    std::size_t position = text.find(' ');
    line.event = text.substr(0, position);
    while (position != std::string::npos) {
        const std::size_t start = position + 1;
        if (text.compare(start, 9, "argument=") == 0 || text.compare(start, 8, "library=") == 0) {
            const std::size_t equals = text.find('=', start);
            line.fields[text.substr(start, equals - start)] = text.substr(equals + 1);
            break;
        }
        position = text.find(' ', start);
        const std::size_t length = position == std::string::npos ? std::string::npos : position - start;
        const std::string field = text.substr(start, length);
        const std::size_t equals = field.find('=');
        if (equals != std::string::npos) {
            line.fields[field.substr(0, equals)] = field.substr(equals + 1);
        }
    }
    return line;
}

} // namespace SampleGame
