// The member hash of a model, on xxHash's streaming XXH3-128.
#include "framework/mvvm/MVVMHashUtility.h"

#include "engine/app/Log.h"
#include "engine/core/Format.h"
#include "framework/mvvm/DataModel.h"

#include <xxhash.h>

#include <array>
#include <memory>
#include <string_view>

namespace quorvel::MVVM::Runtime {

namespace {

// Hashes a model's member GUIDs and names through one streaming XXH3 state and prints the result
// as hexadecimal. FeedText puts a fixed eight-byte length before each text, so the order of
// members and the boundaries between texts both count. Member values and types do not enter the
// hash.
void FeedText(XXH3_state_t& state, std::string_view text) {
    // Little-endian length, whatever the host.
    std::array<unsigned char, 8> length{};
    auto size = static_cast<std::uint64_t>(text.size());
    for (unsigned char& byte : length) {
        // Lowest byte first: a size of 300 gives 0x2c, 0x01 and six zero bytes.
        byte = static_cast<unsigned char>(size & 0xffu);
        size >>= 8;
    }
    XXH3_128bits_update(&state, length.data(), length.size());
    XXH3_128bits_update(&state, text.data(), text.size());
}

} // namespace

std::string Hash128::ToString() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        // Step i writes the i-th lowest hex digit of each half, from the right, so leading zeros
        // stay: a low64 of 0x1f ends the text in "1f".
        text[static_cast<std::size_t>(15 - i)] = digits[(high64 >> (4 * i)) & 0xfu];
        text[static_cast<std::size_t>(31 - i)] = digits[(low64 >> (4 * i)) & 0xfu];
    }
    return text;
}

Hash128 MVVMHashUtility::ScriptGenerationSensitiveHash(const DataModel& model) {
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), &XXH3_freeState);
    // The state must be reset before the first update.
    XXH3_128bits_reset(state.get());
    for (int i = 0; i < model.MemberCount(); ++i) {
        const DataModelMember* member = model.MemberAt(i);
        if (member == nullptr) {
            engine::Log::Error(
                engine::Format("Member on index {0} is missing in model {1}", i, model.ToString()));
            // Nothing is fed for an empty slot, so it hashes the same as a model without that
            // slot.
            continue;
        }
        FeedText(*state, member->GUID());
        FeedText(*state, member->Name());
    }
    const XXH128_hash_t digest = XXH3_128bits_digest(state.get());
    return {digest.low64, digest.high64};
}

} // namespace quorvel::MVVM::Runtime
