#pragma once
// Registers the SDK's component and data types (and the engine's), once.
namespace Quillfern {
void RegisterSdkTypes();
}
