#pragma once
// Registers the UI module's component types with the type registry.
namespace Gv::UI {
void RegisterUiTypes();
}
