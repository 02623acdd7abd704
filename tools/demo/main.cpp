// The demo's program, run by scripts/demo.sh on a display of its own: the sample game with
// hudlink.dll and the sample host, each step awaited (Demo.h). It keeps everything in the
// folder it is given and prints what happened.
//
//   hudlink_demo --out FOLDER [--api d3d9|d3d11] [--seconds N]
//
// Exit code: 0 when every step happened, 1 when one did not (the message names it), 2 for a
// wrong command line.

#include "tools/demo/Demo.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

Demo::DemoOptions parseOptions(int argc, char** argv)
{
    Demo::DemoOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            throw std::invalid_argument("missing value of " + option);
        }
        const std::string value = argv[++i];
        if (option == "--out") {
            options.outFolder = value;
        } else if (option == "--api" && (value == "d3d9" || value == "d3d11")) {
            options.api = value == "d3d9" ? EndToEnd::Api::D3D9 : EndToEnd::Api::D3D11;
        } else if (option == "--seconds" && !value.empty() &&
                   value.find_first_not_of("0123456789") == std::string::npos && value.size() < 6) {
            options.seconds = static_cast<unsigned>(std::stoul(value));
        } else {
            throw std::invalid_argument("unknown option or value: " + option + " " + value);
        }
    }
    if (options.outFolder.empty()) {
        throw std::invalid_argument("--out names no folder");
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    Demo::DemoOptions options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hudlink_demo: %s\n", error.what());
        return 2;
    }
    try {
        Demo::Demo demo(options);
        try {
            demo.run();
        } catch (const std::exception& error) {
            std::printf("%s", demo.summary().c_str());
            std::fprintf(stderr, "demo: FAILED: %s\n%s\n", error.what(), demo.tails().c_str());
            return 1;
        }
        std::printf("%s", demo.summary().c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo: FAILED: %s\n", error.what());
        return 1;
    }
}
