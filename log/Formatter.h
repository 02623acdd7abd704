#pragma once
#include "log/Record.h"

#include <string>
#include <vector>

namespace Log {

// Turns one record into one finished line, its line end included.
class Formatter {
public:
    virtual ~Formatter();
    virtual std::wstring format(const Record& record, const std::vector<std::string>& tagNames) = 0;
};

} // namespace Log
