// quorvel-save: looks into save files without the game.
//   quorvel-save dump FILE [--records] [--indent N]   the save as JSON (framework/saving/SaveJson.h), or with
//                                                     --records the file's records as a graph
//   quorvel-save check FILE...                        whether each file is a save the game can load
// Exit codes: 0 all good, 1 a file is damaged or unreadable (the message names it, the byte offset and the
// reason), 2 bad command line.
#include "framework/saving/SafeFile.h"
#include "framework/saving/SaveFileError.h"
#include "framework/saving/SaveJson.h"
#include "framework/saving/SaveSystem.h"
#include "framework/saving/SaveValues.h"
#include "framework/saving/nrbf/Describe.h"
#include "framework/saving/nrbf/GraphReader.h"
#include "framework/saving/nrbf/NrbfError.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace quorvel::Saving::Runtime;

constexpr int kDamaged = 1;
constexpr int kUsage = 2;

engine::Boxed ReadSave(const std::string& file) {
    const std::vector<std::uint8_t> bytes = SafeFile::Read(file);
    return SaveSystem::Core::Serializer().Deserialize(bytes, file);
}

// What the game would refuse beyond the records: a root that is not an entry array, a key or member
// GUID given twice. Empty when the save is sound.
std::string Problems(const engine::Boxed& value, const std::string& where, bool root) {
    if (const auto* entries = AsEntries(value)) {
        std::set<std::string> keys;
        for (const AdaptableSaveEntry& entry : **entries) {
            if (!keys.insert(entry.key).second)
                return where + ": the key '" + entry.key + "' is given twice";
            if (std::string inner = Problems(entry.value, where + "/" + entry.key, false); !inner.empty())
                return inner;
        }
        return {};
    }
    if (root)
        return where + ": the root is " + (value.IsNull() ? std::string("null") : "a " + value.TypeName()) +
               ", not an entry array (quorvel.Saving.Runtime.AdaptableSave+Entry[])";
    if (const auto* saves = AsMemberSaves(value)) {
        std::set<std::string> guids;
        for (const auto& save : **saves)
            if (!guids.insert(save.guid).second)
                return where + ": the member GUID '" + save.guid + "' is given twice";
    }
    return {};
}

int Dump(const std::string& file, bool records, int indent) {
    if (records) {
        const std::vector<std::uint8_t> bytes = SafeFile::Read(file);
        try {
            std::cout << quorvel::Saving::Nrbf::Describe(quorvel::Saving::Nrbf::ReadGraph(bytes)) << '\n';
        } catch (const quorvel::Saving::Nrbf::NrbfError& error) {
            throw SaveFileError(file, error.Offset(), error.Reason());
        }
        return 0;
    }
    std::cout << SaveToJson(ReadSave(file)).dump(indent) << '\n';
    return 0;
}

int Check(const std::vector<std::string>& files) {
    int code = 0;
    for (const std::string& file : files) {
        try {
            const engine::Boxed save = ReadSave(file);
            if (const std::string problem = Problems(save, file, true); !problem.empty()) {
                std::cerr << problem << '\n';
                code = kDamaged;
                continue;
            }
            std::cout << file << ": ok, " << (*AsEntries(save))->size() << " entries\n";
        } catch (const SaveFileError& error) {
            std::cerr << error.what() << '\n';
            code = kDamaged;
        } catch (const SaveIOError& error) {
            std::cerr << error.what() << '\n';
            code = kDamaged;
        }
    }
    return code;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app("Looks into the game's save files (MS-NRBF object graphs of keyed entries).",
                 "quorvel-save");
    app.require_subcommand(1);

    std::string dumpFile;
    bool records = false;
    int indent = 2;
    CLI::App* dump = app.add_subcommand("dump", "print a save file as JSON");
    dump->add_option("FILE", dumpFile, "the save file")->required();
    dump->add_flag("--records", records,
                   "print the file's records as a graph instead (also for files with "
                   "types the game does not know)");
    dump->add_option("--indent", indent, "spaces per level, -1 for one line")->check(CLI::Range(-1, 16));

    std::vector<std::string> checkFiles;
    CLI::App* check = app.add_subcommand("check", "tell whether save files can be loaded");
    check->add_option("FILE", checkFiles, "the save files")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return kUsage;
    }

    try {
        if (dump->parsed())
            return Dump(dumpFile, records, indent);
        return Check(checkFiles);
    } catch (const SaveFileError& error) {
        std::cerr << error.what() << '\n';
    } catch (const SaveIOError& error) {
        std::cerr << error.what() << '\n';
    } catch (const SerializationException& error) {
        std::cerr << dumpFile << ": " << error.what() << '\n';
    }
    return kDamaged;
}
