// Plays the host's side of the shared blocks: one command per stdin line, one reply per line.
//   mutex NAME            create (or open) a named mutex   -> "ok created" | "ok existed"
//   lock NAME / trylock NAME   wait forever / for 0 ms     -> "ok" | "abandoned" | "timeout"
//   unlock NAME                                            -> "ok"
//   map NAME SIZE         create a page-file mapping of SIZE bytes and map it whole
//   open NAME             open an existing mapping and map it whole
//   write NAME OFFSET HEX      copy bytes into a mapping
//   fill NAME OFFSET COUNT FIRST   write COUNT u32 values FIRST, FIRST+1, ...
//   read NAME OFFSET LENGTH    -> "ok HEX"
//   unmap NAME
//   exit CODE             end at once, releasing nothing (held mutexes are abandoned)
// Failures reply "error <Windows code>" or "error <what>".
#include "tests/ipc/test_host/Hex.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {
using Overlay::Ipc::TestHost::toHex;

struct Mapping {
    HANDLE handle;
    std::uint8_t* view;
};

std::map<std::string, HANDLE> mutexes;
std::map<std::string, Mapping> mappings;

std::string failure()
{
    return "error " + std::to_string(GetLastError());
}

std::string waitFor(const std::string& name, DWORD timeout)
{
    const auto found = mutexes.find(name);
    if (found == mutexes.end()) {
        return "error no such mutex";
    }
    switch (WaitForSingleObject(found->second, timeout)) {
    case WAIT_OBJECT_0: return "ok";
    case WAIT_ABANDONED: return "abandoned";
    case WAIT_TIMEOUT: return "timeout";
    default: return failure();
    }
}

std::string mapView(const std::string& name, HANDLE handle)
{
    if (handle == nullptr) {
        return failure();
    }
    auto* view = static_cast<std::uint8_t*>(MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (view == nullptr) {
        const std::string reply = failure();
        CloseHandle(handle);
        return reply;
    }
    mappings[name] = Mapping{handle, view};
    return "ok";
}

std::string run(const std::string& line)
{
    std::istringstream in(line);
    std::string command;
    std::string name;
    in >> command >> name;
    if (command == "mutex") {
        SetLastError(0);
        HANDLE handle = CreateMutexA(nullptr, FALSE, name.c_str());
        if (handle == nullptr) {
            return failure();
        }
        const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
        mutexes[name] = handle;
        return existed ? "ok existed" : "ok created";
    }
    if (command == "lock") {
        return waitFor(name, INFINITE);
    }
    if (command == "trylock") {
        return waitFor(name, 0);
    }
    if (command == "unlock") {
        const auto found = mutexes.find(name);
        return found != mutexes.end() && ReleaseMutex(found->second) ? "ok" : failure();
    }
    if (command == "exit") {
        int code = 0;
        in >> code;
        std::fflush(stdout);
        ExitProcess(static_cast<UINT>(code));
    }
    if (command == "map") {
        unsigned long long size = 0;
        in >> size;
        return mapView(name,
                       CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                          static_cast<DWORD>(size), name.c_str()));
    }
    if (command == "open") {
        return mapView(name, OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()));
    }
    const auto found = mappings.find(name);
    if (found == mappings.end()) {
        return "error no such mapping";
    }
    std::uint8_t* view = found->second.view;
    std::size_t offset = 0;
    in >> offset;
    if (command == "write") {
        std::string hex;
        in >> hex;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            view[offset + i / 2] = static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16));
        }
        return "ok";
    }
    if (command == "fill") {
        std::size_t count = 0;
        std::uint32_t first = 0;
        in >> count >> first;
        auto* pixels = reinterpret_cast<std::uint32_t*>(view + offset);
        for (std::size_t i = 0; i < count; ++i) {
            pixels[i] = first + static_cast<std::uint32_t>(i);
        }
        return "ok";
    }
    if (command == "read") {
        std::size_t length = 0;
        in >> length;
        return "ok " + toHex(view + offset, length);
    }
    if (command == "unmap") {
        UnmapViewOfFile(view);
        CloseHandle(found->second.handle);
        mappings.erase(found);
        return "ok";
    }
    return "error unknown command";
}
} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::cout << run(line) << std::endl;
    }
    return 0;
}
