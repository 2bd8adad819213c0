// Contexts of the field passes: where a pass is, for messages, and the work deferred to the end of a load.
#include "engine/core/Field.h"

#include "engine/app/Log.h"

#include <utility>

namespace engine {

// Tracks where a read or write pass stands and turns that position into the text of errors and
// warnings. Scopes push onto the context's shared field stack and undo their change when
// destroyed, so they must end in reverse order of creation, as local variables do. Fail and Warn
// both build their text with Describe, but Fail throws while Warn records and logs. ReadContext
// also queues callbacks, which run in the order they were deferred.
std::string JsonKindName(const Json& json) {
    switch (json.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a real number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    default:
        return "invalid data";
    }
}

Object* ReferenceResolver::ResolveLocal(const std::string& localId, ReadContext& ctx) {
    // Needs no return after it, since Fail always throws. Resolvers that know local ids override
    // this method.
    ctx.Fail("local reference {\"id\": \"" + localId + "\"} outside a scene or template");
}

std::string ContentContext::FieldPath() const {
    std::string path;
    for (const auto& segment : fields_) {
        // Only names after the first segment get a dot; indices attach directly, so "a", 2, "b"
        // becomes "a[2].b".
        if (const auto* name = std::get_if<std::string>(&segment)) {
            if (!path.empty()) {
                path += '.';
            }
            path += *name;
        } else {
            path += '[' + std::to_string(std::get<std::size_t>(segment)) + ']';
        }
    }
    return path;
}

std::string ContentContext::Describe(std::string_view what) const {
    std::string message = file_.empty() ? std::string("<no file>") : file_;
    if (!objectPath_.empty()) {
        message += ": " + objectPath_;
    }
    const std::string field = FieldPath();
    if (!field.empty()) {
        message += ": field '" + field + "'";
    }
    message += ": ";
    message += what;
    return message;
}

void ContentContext::Fail(std::string_view what) const {
    throw ContentError(Describe(what));
}

ContentContext::FieldScope::FieldScope(ContentContext& ctx, std::string_view fieldName) : ctx_(ctx) {
    ctx_.fields_.emplace_back(std::string(fieldName));
}

ContentContext::FieldScope::FieldScope(ContentContext& ctx, std::size_t index) : ctx_(ctx) {
    ctx_.fields_.emplace_back(index);
}

ContentContext::FieldScope::~FieldScope() {
    ctx_.fields_.pop_back();
}

ContentContext::ObjectScope::ObjectScope(ContentContext& ctx, std::string_view objectName)
    : ctx_(ctx), savedPath_(ctx.objectPath_), savedFields_(std::move(ctx.fields_)) {
    // A moved-from vector has unspecified contents, so it is cleared explicitly to restart the
    // field path.
    ctx_.fields_.clear();
    if (!ctx_.objectPath_.empty()) {
        ctx_.objectPath_ += '/';
    }
    ctx_.objectPath_ += objectName;
}

ContentContext::ObjectScope::~ObjectScope() {
    ctx_.objectPath_ = std::move(savedPath_);
    ctx_.fields_ = std::move(savedFields_);
}

ReadContext::ReadContext(std::string file, ReferenceResolver* resolver)
    : ContentContext(std::move(file)), resolver_(resolver) {}

void ReadContext::Warn(std::string_view what) {
    warnings_.push_back(Describe(what));
    Log::Warning(warnings_.back());
}

void ReadContext::DeferAfterLoad(std::function<void()> action) {
    afterLoad_.push_back(std::move(action));
}

void ReadContext::RunAfterLoad() {
    // Callbacks may defer more work (a value that loads another value); run until none is left.
    for (std::size_t i = 0; i < afterLoad_.size(); ++i) {
        // Moved out before the call because a callback that defers more work can reallocate the
        // vector, which would destroy the function while it runs. Indexing, unlike iterators, also
        // survives that growth.
        auto action = std::move(afterLoad_[i]);
        action();
    }
    afterLoad_.clear();
}

} // namespace engine
