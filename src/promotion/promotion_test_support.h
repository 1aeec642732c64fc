// Test support for the promotion: an engine with the scripted services, a data folder of its
// own on disk, and picture bytes the scripted image checker accepts. Test code only.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/main_thread_queue.h"
#include "engine/statics.h"
#include "platform/platform_services.h"
#include "platform/scripted_downloads.h"
#include "settings/engine_binding.h"

namespace lumora::promotion_test {

namespace fs = std::filesystem;

// A PNG signature and header chunk for a `width` × `height` picture, then `tag` so that two
// pictures can be told apart on disk. The scripted checker reads only this much.
inline std::vector<std::uint8_t> Png(std::uint32_t width, std::uint32_t height,
                                     const std::string& tag = "") {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> shift));
    b.insert(b.end(), {8, 6, 0, 0, 0});
    b.insert(b.end(), tag.begin(), tag.end());
    return b;
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    return Bytes(ReadAll(path));
}

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "lumora-promotion-XXXXXX").string();
        _path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!_path.empty()) fs::remove_all(_path, ec);
    }
    const std::string& Path() const { return _path; }

  private:
    std::string _path;
};

// Every file under `root`, as paths relative to it, sorted.
inline std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

// An engine whose services are the scripted ones, lent to it, with the data folder `data` (in
// a folder of its own, so a test can see that nothing lands beside it).
struct Rig {
    explicit Rig(std::uint64_t seed = 1) : Rig(seed, std::make_unique<engine::MainThreadQueue>()) {}
    Rig(std::uint64_t seed, std::unique_ptr<engine::MainThreadQueue> queue)
        : reset((engine::Statics::ResetAll(), 0)),
          data((fs::path(root.Path()) / "data").string()),
          p(platform::MakeScriptedPlatform(queue->Poster(), data)),
          e(MakeConfig(seed), std::move(queue)),
          binding(e),
          lent(platform::LendServices(e, p.services)) {
        fs::create_directories(data);
    }
    ~Rig() { engine::Statics::ResetAll(); }

    static engine::EngineConfig MakeConfig(std::uint64_t seed) {
        engine::EngineConfig config;
        config.seed = seed;
        return config;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(1.0f / 60);
    }
    std::string IconPath(const std::string& id) const { return data + "/Apps/" + id + ".png"; }
    std::string PicturePath(const std::string& id) const {
        return data + "/AppsPromotion/" + id + ".png";
    }

    int reset;
    TempDir root;
    std::string data;
    platform::ScriptedPlatform p;
    engine::Engine e;
    EngineBinding binding;
    engine::Registration lent;
};

}  // namespace lumora::promotion_test
