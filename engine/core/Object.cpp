// Object identity and liveness: instance ids, the slot table behind Ref<T>, type names for ToString.
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {
namespace {

// Gives each object its instance id and a slot in detail::objectSlots, and builds the type names
// for ToString. An object copies the slot's generation when constructed; MarkDestroyed, or else
// the destructor, advances it so that older Refs stop matching. Only the destructor puts the slot
// on the free list, which is chained through nextFree.
std::int32_t nextInstanceId = 1;
std::uint32_t firstFreeSlot = 0; // 0: none (slot 0 is never handed out)

// A reused slot keeps its advanced generation: a Ref holding slot 5, generation 1 doesn't match
// the next object there, which has generation 2.
std::uint32_t TakeSlot(Object* object) {
    auto& slots = detail::objectSlots;
    if (slots.empty()) {
        slots.emplace_back(); // slot 0 stays unused so that a zero Ref is never a live one
    }
    if (firstFreeSlot != 0) {
        const std::uint32_t slot = firstFreeSlot;
        firstFreeSlot = slots[slot].nextFree;
        slots[slot].object = object;
        return slot;
    }
    slots.push_back({object, 1, 0});
    return static_cast<std::uint32_t>(slots.size() - 1);
}

void NextGeneration(detail::ObjectSlot& slot) {
    if (++slot.generation == 0) {
        slot.generation = 1; // 0 marks an unset Ref
    }
}

// Turns "engine::GameObject" into "engine.GameObject". If demangling fails, the raw type name is
// used.
std::string Demangle(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : type.name();
    std::string dotted;
    dotted.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ':' && i + 1 < text.size() && text[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += text[i];
        }
    }
    return dotted;
}

} // namespace

Object::Object() : Object(std::string()) {}

Object::Object(std::string name) : name_(std::move(name)), instanceId_(nextInstanceId++) {
    slot_ = TakeSlot(this);
    generation_ = detail::objectSlots[slot_].generation;
}

Object::~Object() {
    auto& slot = detail::objectSlots[slot_];
    // After MarkDestroyed the generation has already moved on, so it is advanced here only for
    // objects freed without it.
    if (alive_) {
        NextGeneration(slot);
    }
    slot.object = nullptr;
    slot.nextFree = firstFreeSlot;
    firstFreeSlot = slot_;
}

// Safe to repeat: later calls do nothing. The slot stays taken until the destructor runs.
void Object::MarkDestroyed() {
    if (!alive_) {
        return;
    }
    alive_ = false;
    destroyPending_ = false;
    NextGeneration(detail::objectSlots[slot_]);
}

std::string Object::TypeName() const {
    // Demangling happens once per type; later calls copy the cached text.
    static std::unordered_map<std::type_index, std::string> names;
    const std::type_index type(typeid(*this));
    auto it = names.find(type);
    if (it == names.end()) {
        it = names.emplace(type, Demangle(typeid(*this))).first;
    }
    return it->second;
}

std::string Object::ToString() const {
    return Name() + " (" + TypeName() + ")";
}

} // namespace engine
