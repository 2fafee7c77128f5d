#pragma once
// Registers the component types of the scenery and effects by name, so that scene and template
// files can use them. Called once at start-up, before any content is read (see
// app/game_systems.h); it is also what links their code into a program.

namespace game {

void registerSceneryComponentTypes();

}  // namespace game
