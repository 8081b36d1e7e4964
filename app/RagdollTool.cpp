// The ragdoll's authoring commands from the command line, for want of an editor: loads a template,
// runs one command on the Ragdoll of the object named and writes the template back, keeping
// everything the command did not change.
//   gravelin-ragdoll COMMAND TEMPLATE [OBJECT] [--assets DIR]
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/data/Resources.h"
#include "game/GameTypes.h"
#include "game/enemies/RagdollAuthoring.h"

int main(int argc, char** argv) {
    CLI::App cli{"Runs one ragdoll authoring command on a template and writes the template back"};
    std::string command, templatePath, objectPath, assets = Gv::DefaultAssetRoot();
    cli.add_option("command", command, "setup, update-projection, update-drag or delete-rigidbodies")
        ->required();
    cli.add_option("template", templatePath,
                   "the template's resource path, such as Prefabs/Enemies/EnemyBase")
        ->required();
    cli.add_option("object", objectPath,
                   "the path of the object with the Ragdoll inside the template (the root)");
    cli.add_option("--assets", assets, "the resource folder");
    CLI11_PARSE(cli, argc, argv);

    auto parsed = Quillfern::Gravelin::ParseRagdollCommand(command);
    if (!parsed) {
        std::cerr << "gravelin-ragdoll: unknown command '" << command
                  << "' (setup, update-projection, update-drag, delete-rigidbodies)\n";
        return 2;
    }
    Gv::RegisterEngineTypes();
    Quillfern::Gravelin::RegisterGameTypes();
    Gv::Engine engine;
    engine.GetLog().SetEcho(false);
    auto& resources = engine.AddService(std::make_unique<Gv::Resources>(assets, engine.GetLog()));

    auto result = Quillfern::Gravelin::RunRagdollCommand(engine, templatePath, objectPath, *parsed);
    if (!result.ok) {
        std::cerr << "gravelin-ragdoll: " << result.error << "\n";
        return 1;
    }
    if (result.written == 0) {
        std::cout << templatePath << ": " << command << " changed nothing\n";
        return 0;
    }
    // Written beside it, then put in its place: a failed write leaves the old file whole.
    const std::string path = resources.FullPath(templatePath + ".json");
    const std::string written = path + ".new";
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out << result.text;
    out.close();
    std::error_code error;
    if (out) std::filesystem::rename(written, path, error);
    if (!out || error) {
        std::cerr << "gravelin-ragdoll: " << path << ": could not be written\n";
        std::filesystem::remove(written, error);
        return 1;
    }
    std::cout << templatePath << ": " << command << " wrote " << result.written << " values\n";
    return 0;
}
