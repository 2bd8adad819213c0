// Shader property identifiers: one table for the whole run, so identifiers stay valid across Hosts.
#include "engine/render/MaterialProperties.h"

#include <map>
#include <memory>

namespace engine {

namespace {

// Numbers property names in order of first use and keeps them for the run. A name's identifier is
// its index in the vector, while the map finds the identifier from the name. Each string has its
// own allocation, so references returned by PropertyName stay valid as the vector grows.
struct PropertyTable {
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::unique_ptr<std::string>> names;
};

PropertyTable& Table() {
    static PropertyTable table;
    return table;
}

} // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyTable& table = Table();
    if (auto it = table.ids.find(name); it != table.ids.end()) {
        return it->second;
    }
    // Taken before the append: with three names stored, the new one gets 3.
    const int id = static_cast<int>(table.names.size());
    table.names.push_back(std::make_unique<std::string>(name));
    table.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string empty;
    const PropertyTable& table = Table();
    if (id < 0 || static_cast<std::size_t>(id) >= table.names.size()) {
        return empty;
    }
    return *table.names[static_cast<std::size_t>(id)];
}

int Shader::ColorId() {
    static const int id = PropertyToID("_Color");
    return id;
}

} // namespace engine
