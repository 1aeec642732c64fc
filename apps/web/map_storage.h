// The page's storage for the tests: a map, which can be switched off or filled up.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "web_prefs.h"

namespace lumora::web {

class MapStorage : public TextStorage {
  public:
    bool Available() override { return available; }
    std::optional<std::string> Get(const std::string& key) override {
        if (!available) return std::nullopt;
        auto it = texts.find(key);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    bool Set(const std::string& key, const std::string& text) override {
        if (!available || full) return false;
        texts[key] = text;
        return true;
    }
    void Remove(const std::string& key) override { texts.erase(key); }

    std::map<std::string, std::string> texts;
    bool available = true;
    bool full = false;
};

}  // namespace lumora::web
