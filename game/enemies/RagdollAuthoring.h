#pragma once
// The ragdoll's authoring commands for a template file, the desktop stand-in for an editor: the
// template is instantiated, one command runs on the Ragdoll of the object named, and what the command
// changed is written into the file's own text (a template derived from another gets overrides), all
// else kept as it was.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace Quillfern::Gravelin {

enum class RagdollCommand { Setup, UpdateProjection, UpdateDrag, DeleteRigidbodies };

/// "setup", "update-projection", "update-drag" or "delete-rigidbodies"; nothing for another word.
std::optional<RagdollCommand> ParseRagdollCommand(std::string_view word);

struct RagdollAuthoring {
    bool ok = false;
    /// The file's new text; the old text when the command changed nothing.
    std::string text;
    /// What went wrong, naming the file and the object, when not ok.
    std::string error;
    /// Values written (a removed component counts one).
    int written = 0;
};

/// Runs `command` on the Ragdoll of the object at `objectPath` ("" for the root) inside the template
/// `templatePath` ("Prefabs/Enemies/EnemyBase") of the engine's resources. Stores nothing itself.
RagdollAuthoring RunRagdollCommand(Gv::Engine& engine, const std::string& templatePath,
                                   const std::string& objectPath, RagdollCommand command);

}  // namespace Quillfern::Gravelin
