// The scene set-up: builds every object the game starts with (camera, sound, the game
// controller with its templates and board container, the pages with their buttons and the
// board overlay) and wires the buttons to their handlers. Each button's object is named after
// the handler it calls, so scripts and the driver read like the game.
#pragma once

namespace engine {
class Engine;
}  // namespace engine

namespace lumora {

class ManagerController;

// Builds the scene in `engine` from the assets registered in its resources.
ManagerController& BuildGameScene(engine::Engine& engine);

}  // namespace lumora
