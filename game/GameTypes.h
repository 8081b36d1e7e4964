#pragma once
// Registers the game's component and data types (and the SDK's and the engine's), once.
namespace Quillfern::Gravelin {
void RegisterGameTypes();
}
