#pragma once
// The game's remote control: a file that a test appends lines to while the game runs. The game
// reads what is new after each frame; a line counts once its newline is there.

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace SampleGame {

class CommandFile {
public:
    // Creates the file when it does not exist yet.
    explicit CommandFile(const std::string& path);

    // The complete lines appended since the last call, without their line ends.
    std::vector<std::string> newLines();

private:
    struct CloseHandle {
        void operator()(HANDLE handle) const { ::CloseHandle(handle); }
    };

    std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseHandle> file_;
    std::string pending_;
};

} // namespace SampleGame
