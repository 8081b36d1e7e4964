#pragma once
// Registers the game's component types (and the SDK's and engine's before them), once.
namespace Quillfern::Gravelin {
void RegisterGameTypes();
}
