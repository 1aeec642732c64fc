// lumora: the desktop game. Reads the command line and runs the app; see --help.
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "desktop/options.h"
#include "desktop/sdl_app.h"
#include "engine/utf8_text.h"
#include "platform/desktop_std_streams.h"

int main(int argc, char** argv) {
    platform::PrepareStandardStreams();
    const auto started = std::chrono::steady_clock::now();
    const std::vector<std::string> args(argv + 1, argv + argc);
    lumora::desktop::ParsedOptions parsed = lumora::desktop::ParseOptions(args);
    if (!parsed.Ok()) {
        // The message quotes the argument, which can be any bytes.
        std::cerr << "lumora: " << engine::ValidUtf8(parsed.error)
                  << "\nTry 'lumora --help' for the options.\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << lumora::desktop::HelpText();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << lumora::desktop::VersionText();
        return 0;
    }
    if (parsed.options.reminders) return lumora::desktop::PrintReminders(parsed.options);
    lumora::desktop::SdlApp app(std::move(parsed.options), started);
    return app.Run();
}
