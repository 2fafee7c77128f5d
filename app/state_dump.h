#pragma once
// The state of a run as JSON: active scene, game time, frame count, every scene object (path,
// name, tag, active in hierarchy, world position, Euler angles, component types, text or fill
// amount where it has them), every stored key with its value, and the log.
#include <nlohmann/json.hpp>

class GameRuntime;

nlohmann::json dumpState(GameRuntime& runtime);
