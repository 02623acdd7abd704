#pragma once
// One line of the sample game's record, as a test reads it: "event key=value ..."; the last
// field of a line, "argument" or "library", takes the rest of the line (it may hold blanks).

#include <map>
#include <string>

namespace SampleGame {

struct RecordLine {
    std::string event; // empty: no line
    std::map<std::string, std::string> fields;
    std::string text;

    explicit operator bool() const { return !event.empty(); }
    // The field's text, empty when absent.
    const std::string& operator[](const std::string& key) const;
    // The field as a number, decimal or 0x hexadecimal; `absent` when there is none.
    long long number(const std::string& key, long long absent = -1) const;
};

RecordLine parseRecordLine(const std::string& text);

} // namespace SampleGame
