#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <windows.h>

// A fresh folder under the system's temporary folder, removed with its files at the end.
class TempFolder {
public:
    TempFolder()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        path = std::filesystem::path(base) /
               (L"hudlink_log_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(next()++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::vector<std::wstring> names() const { return namesIn(path); }

    // The names in `folder`, sorted.
    static std::vector<std::wstring> namesIn(const std::filesystem::path& folder)
    {
        std::vector<std::wstring> result;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            result.push_back(entry.path().filename().wstring());
        std::sort(result.begin(), result.end());
        return result;
    }

    std::string read(const std::wstring& name) const
    {
        std::ifstream file(path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    void create(const std::wstring& name, const std::string& content = "x") const
    {
        std::ofstream file(path / name, std::ios::binary);
        file << content;
    }

    std::filesystem::path path;

private:
    static int& next()
    {
        static int counter = 0;
        return counter;
    }
};
