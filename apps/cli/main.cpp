// lumora-cli: the game without a window, driven by one command a line on standard input.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "driver.h"
#include "engine/log.h"

namespace {

constexpr const char* kUsage =
    "usage: lumora-cli --data-dir DIR [--seed N] [--screen WxH] [--dt S] "
    "[--remote-config PATH_OR_URL]\n"
    "Reads one command a line on standard input and answers each with one line of JSON.\n";

bool ParseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    return a.ec == std::errc() && b.ec == std::errc() && a.ptr == text.data() + x &&
           b.ptr == text.data() + text.size() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

}  // namespace

int main(int argc, char** argv) {
    lumora::DriverOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << name << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--data-dir") {
            options.dataDir = value("--data-dir");
        } else if (arg == "--seed") {
            const std::string v = value("--seed");
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), options.seed);
            if (ec != std::errc() || end != v.data() + v.size()) {
                std::cerr << "--seed needs a non-negative integer\n";
                return 2;
            }
        } else if (arg == "--screen") {
            if (!ParseSize(value("--screen"), options.screenWidth, options.screenHeight)) {
                std::cerr << "--screen needs WxH, for example 1080x1920\n";
                return 2;
            }
        } else if (arg == "--dt") {
            const std::string v = value("--dt");
            char* end = nullptr;
            options.dt = std::strtof(v.c_str(), &end);
            if (end != v.c_str() + v.size() || !(options.dt > 0) || options.dt > 1) {
                std::cerr << "--dt needs seconds between 0 and 1\n";
                return 2;
            }
        } else if (arg == "--remote-config") {
            options.remoteConfig = value("--remote-config");
        } else {
            std::cerr << "unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    if (options.dataDir.empty()) {
        std::cerr << "--data-dir is required\n" << kUsage;
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::cerr << "cannot create the data directory " << options.dataDir << ": " << ec.message()
                  << "\n";
        return 2;
    }

    engine::Log::SetSink(engine::Log::StderrSink);
    lumora::Driver driver(options);
    for (std::string line; !driver.Quit() && std::getline(std::cin, line);) {
        if (line.empty()) continue;
        std::cout << driver.Execute(line) << std::endl;
    }
    return 0;
}
