// Handing something to the rest of the device: opening an address (a store page, a developer
// page) and sharing text or an image file with text. The game's sharing (services/) and the
// promotion views call it; they learn nothing back, as the device's share sheet tells nothing.
// Tests and the driver use ScriptedIntents.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

class Intents {
  public:
    virtual ~Intents() = default;
    // Whether the device has a share sheet at all; where it has none, the game's share button
    // does nothing. Opening addresses works everywhere.
    [[nodiscard]] virtual bool CanShare() const { return true; }
    virtual void OpenAddress(const std::string& address) = 0;
    virtual void ShareText(const std::string& text) = 0;
    // Shares the image file at `imagePath` (a picture of the board) with `text` beside it.
    virtual void ShareImage(const std::string& imagePath, const std::string& text) = 0;
};

// Records every intent in order, for tests and the driver's `intents`. It plays a device
// without a share sheet until told otherwise (SetCanShare), as the driver does by default.
class ScriptedIntents : public Intents {
  public:
    enum class Kind { OpenAddress, ShareText, ShareImage };
    struct Intent {
        Kind kind;
        std::string address;    // OpenAddress
        std::string text;       // ShareText, ShareImage
        std::string imagePath;  // ShareImage

        bool operator==(const Intent&) const = default;
    };

    void OpenAddress(const std::string& address) override {
        _intents.push_back({Kind::OpenAddress, address, {}, {}});
    }
    void ShareText(const std::string& text) override {
        _intents.push_back({Kind::ShareText, {}, text, {}});
    }
    void ShareImage(const std::string& imagePath, const std::string& text) override {
        _intents.push_back({Kind::ShareImage, {}, text, imagePath});
    }

    bool CanShare() const override { return _canShare; }
    void SetCanShare(bool on) { _canShare = on; }

    const std::vector<Intent>& All() const { return _intents; }
    // The intents since the last call, oldest first; they are forgotten here.
    std::vector<Intent> Take() { return std::exchange(_intents, {}); }

  private:
    std::vector<Intent> _intents;
    bool _canShare = false;
};

}  // namespace platform
