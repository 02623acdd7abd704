#pragma once
// The folder of one end-to-end run: the records of its programs, the game's command file, its
// captures and the library's log folder. Removed at the end unless kept (a failed run keeps it).

#include <cstddef>
#include <string>

namespace EndToEnd {

class RunFolder {
public:
    // A fresh folder named after `name` in the temp folder, or `path` itself (emptied) when given.
    explicit RunFolder(const std::string& name, const std::string& path = {});
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    ~RunFolder();

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "\\" + name; }
    // The folder the library is told to log into.
    std::string logFolder() const { return file("log"); }
    // The library's newest log file; empty when there is none.
    std::string logFile() const;
    void keep() { keep_ = true; }

    // The last `count` lines of every record (*.txt) and of the library's newest log file, each
    // under its name: what a failed scenario prints.
    std::string tails(std::size_t count = 40) const;

private:
    std::string path_;
    bool keep_ = false;
};

} // namespace EndToEnd
