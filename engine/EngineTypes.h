#pragma once
// Registers the engine's component and data types with the type registry, once.
namespace Gv {
void RegisterEngineTypes();
}
