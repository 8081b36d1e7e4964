/*
 * Enters the UI components in the type registry, one call per concrete type; the shared base
 * TextGraphic has no entry because Text and TextLabel each reflect its fields through ReflectText.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace Gv::UI {

void RegisterUiTypes() {
    TypeRegistry::Register<RectTransform>();
    TypeRegistry::Register<Canvas>();
    TypeRegistry::Register<CanvasScaler>();
    TypeRegistry::Register<CanvasGroup>();
    TypeRegistry::Register<Image>();
    TypeRegistry::Register<Text>();
    TypeRegistry::Register<TextLabel>();
    TypeRegistry::Register<ScrollRect>();
    TypeRegistry::Register<Button>();
    TypeRegistry::Register<RectMask>();
}

}  // namespace Gv::UI
