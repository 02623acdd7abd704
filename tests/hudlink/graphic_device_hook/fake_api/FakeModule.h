#pragma once
// The stand-in module of the graphics APIs as a test program loads it: its script, its record of
// calls and the arguments of the throw-away objects it was asked for.

#include "tests/hudlink/graphic_device_hook/fake_api/FakeRequests.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace FakeGraphicsApi {

class FakeModule {
public:
    // path: relative to this program's folder.
    explicit FakeModule(const std::wstring& path) : module(::LoadLibraryW(besideThisProgram(path).c_str()))
    {
        if (module == nullptr)
            throw std::runtime_error("cannot load the fake graphics API");
        setScript = function<void (*)(const char*)>("fakeApiScript");
        readCalls = function<const char* (*)()>("fakeApiCalls");
        readLiveDirect3D = function<long (*)()>("fakeApiLiveDirect3D");
        readRequests = function<const Requests* (*)()>("fakeApiRequests");
    }

    HMODULE handle() const { return module; }
    // Resets the script, the calls and the requests, then sets what the text names.
    void script(const std::string& text) const { setScript(text.c_str()); }
    std::string calls() const { return readCalls(); }
    long liveDirect3D() const { return readLiveDirect3D(); }
    const Requests& requests() const { return *readRequests(); }

    // An export of the module, null when it has none.
    template <typename Function>
    Function function(const char* name) const
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    }

private:
    static std::wstring besideThisProgram(const std::wstring& path)
    {
        wchar_t self[MAX_PATH * 4];
        const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
        const std::wstring program(self, length);
        return program.substr(0, program.find_last_of(L"\\/") + 1) + path;
    }

    HMODULE module;
    void (*setScript)(const char*) = nullptr;
    const char* (*readCalls)() = nullptr;
    long (*readLiveDirect3D)() = nullptr;
    const Requests* (*readRequests)() = nullptr;
};

} // namespace FakeGraphicsApi
