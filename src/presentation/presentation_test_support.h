// Shared set-up of the board view tests: an engine stepped at 60 frames a second, the real
// templates, and a stand-in board owner with three tile types of art.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/statics.h"
#include "presentation/board_art.h"
#include "presentation/break_effect.h"
#include "presentation/charater.h"
#include "presentation/item.h"
#include "presentation/my_lightning.h"
#include "presentation/templates.h"

namespace lumora::testing {

inline std::shared_ptr<const engine::Sprite> TestSprite(std::string name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = std::move(name);
    return sprite;
}

class FakeBoardArt : public BoardArt {
  public:
    FakeBoardArt() {
        for (int i = 0; i < 3; ++i) {
            CharaterSprites type;
            type.LiecMat = {TestSprite("sit" + std::to_string(i)), TestSprite("spare")};
            type.Bay = {TestSprite("fly" + std::to_string(i))};
            art.push_back(type);
        }
    }

    const CharaterSprites* ArtFor(int loai) const override {
        return loai >= 0 && loai < static_cast<int>(art.size()) ? &art[loai] : nullptr;
    }
    bool ShowBirdFly() const override { return showBirdFly; }
    const engine::Template<Charater>& FlyingTemplate() const override { return flying; }
    const engine::Template<BreakEffect>& BreakTemplate() const override { return sparks; }

    CharaterSpritesList art;
    bool showBirdFly = true;
    engine::Template<Charater> flying = MakeFlyingTemplate();
    engine::Template<BreakEffect> sparks = MakeBreakEffectTemplate();
};

// Puts the process-wide state back as at launch around each test. A
// member placed first, so the reset runs before the engine is made and after it is gone.
struct FreshStatics {
    FreshStatics() { engine::Statics::ResetAll(); }
    ~FreshStatics() { engine::Statics::ResetAll(); }
};

class BoardViewTest : public ::testing::Test {
  protected:
    Item& SpawnTile(int loai, engine::Vector3 position) {
        Item& tile = GamePool<Item>::Spawn(engine, tiles, position);
        tile.InitItem(loai);
        return tile;
    }

    bool IsSpawned(const auto& instance) {
        using T = std::remove_cvref_t<decltype(instance)>;
        for (const auto& h : GamePool<T>::SpawnedObjects(engine))
            if (h.Get() == &instance) return true;
        return false;
    }

    FreshStatics statics;
    engine::Engine engine;
    engine::FrameRunner runner{engine};
    FakeBoardArt art;
    engine::Registration artRegistration = BoardArt::Register(engine, art);
    engine::Template<Item> tiles = MakeItemTemplate(TestSprite("face"));
};

}  // namespace lumora::testing
