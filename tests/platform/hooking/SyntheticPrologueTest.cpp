#include "CodeBuffer.h"
#include "KitUnderTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Fixed places in the buffer that the functions under test reach.
constexpr std::size_t nearTail = 0x60; // mov eax, 11; ret: within rel8 reach
constexpr std::size_t farTail = 0x100; // mov eax, 12; ret
constexpr std::size_t helper = 0x400;  // mov eax, 5; ret: a called function
constexpr std::size_t answer = 0x500;  // mov eax, 42; ret
constexpr std::size_t pointer = 0x600; // the address of answer, for jmp [rip+x]
constexpr std::size_t data = 0x800;    // an int, 42 unless a case writes it

void* hookedFunction = nullptr;

int replacement()
{
    return reinterpret_cast<int (*)()>(hookedFunction)() + 1000;
}

void writeFixedPlaces(CodeBuffer& code)
{
    code.seek(nearTail);
    code.movEax(11).ret();
    code.seek(farTail);
    code.movEax(12).ret();
    code.seek(helper);
    code.movEax(5).ret();
    code.seek(answer);
    code.movEax(42).ret();
    code.seek(pointer);
    code.put64(reinterpret_cast<std::uintptr_t>(code.at(answer)));
    const int value = 42;
    std::memcpy(code.at(data), &value, sizeof value);
    code.seek(0);
}

struct PrologueCase {
    const char* name;
    // Writes the function at offset 0; patch is the size of the kit's jump. An instruction placed
    // at patch - 1 is always among the moved ones and always ends past the patch.
    void (*build)(CodeBuffer& code, std::size_t patch);
    int expected;
    bool mhookRefuses;
    bool detoursRefuses;
};

const PrologueCase cases[] = {
    {"RIP-relative load",
     [](CodeBuffer& c, std::size_t) {
         c.put({0x8B, 0x05}).rel32(data).padTo(16).ret();
     },
     42, false, false},
    {"RIP-relative store with an immediate after the displacement",
     [](CodeBuffer& c, std::size_t) {
         c.put({0xC7, 0x05}).rel32(data, 4).put32(7); // mov dword [rip+data], 7
         c.put({0x8B, 0x05}).rel32(data).ret();       // mov eax, [rip+data]
     },
     7, false, false},
    {"jmp [rip+x] ending past the patch",
     [](CodeBuffer& c, std::size_t patch) {
         c.padTo(patch - 1).put({0xFF, 0x25}).rel32(pointer);
     },
     42, false, false},
    {"call rel32",
     [](CodeBuffer& c, std::size_t) {
         c.put({0xE8}).rel32(helper).put({0x83, 0xC0, 0x01}).padTo(20).ret();
     },
     6, false, false},
    {"jmp rel8 to the outside", [](CodeBuffer& c, std::size_t patch) { c.padTo(patch - 1).put({0xEB}).rel8(nearTail); },
     11, false, false},
    {"jmp rel32 to the outside",
     [](CodeBuffer& c, std::size_t patch) { c.padTo(patch - 1).put({0xE9}).rel32(farTail); }, 12, false, false},
    {"jz rel8 taken",
     [](CodeBuffer& c, std::size_t patch) {
         c.put({0x31, 0xC0}).padTo(patch - 1).put({0x74}).rel8(nearTail).movEax(22).ret();
     },
     11, false, false},
    {"jnz rel8 not taken",
     [](CodeBuffer& c, std::size_t patch) {
         c.put({0x31, 0xC0}).padTo(patch - 1).put({0x75}).rel8(nearTail).movEax(22).ret();
     },
     22, false, false},
    {"jz rel32 taken",
     [](CodeBuffer& c, std::size_t patch) {
         c.put({0x31, 0xC0}).padTo(patch - 1).put({0x0F, 0x84}).rel32(farTail).movEax(22).ret();
     },
     12, false, false},
    {"jz rel8 into the moved bytes",
     [](CodeBuffer& c, std::size_t patch) {
         c.put({0x31, 0xC0}).put({0x74}).rel8(patch - 1);
         if (patch - 1 >= c.position() + 5)
             c.movEax(99); // skipped when the branch is relocated right
         c.padTo(patch - 1).movEax(13).ret();
     },
     13, false, false},
    {"jrcxz to the outside is refused",
     [](CodeBuffer& c, std::size_t patch) { c.padTo(patch - 1).put({0xE3}).rel8(nearTail).movEax(1).ret(); }, 0, true,
     true},
    {"ret after 5 bytes: too short for 14", [](CodeBuffer& c, std::size_t) { c.movEax(1).ret(); }, 1, true, false},
    {"a lone ret is too short for either", [](CodeBuffer& c, std::size_t) { c.ret(); }, 0, true, true},
    {"jmp [rip+x] then int3 padding: too short for 14",
     [](CodeBuffer& c, std::size_t) {
         c.put({0xFF, 0x25}).rel32(pointer);
     },
     42, true, false},
    {"int3 padding is refused", [](CodeBuffer&, std::size_t) {}, 0, true, true},
    {"an opcode invalid in 64-bit mode is refused", [](CodeBuffer& c, std::size_t) { c.put({0x06}).padTo(16).ret(); },
     0, true, true},
};

class SyntheticPrologue : public testing::TestWithParam<KitUnderTest> {};

TEST_P(SyntheticPrologue, MovesRelocatesRunsAndRestoresEachCase)
{
    const KitUnderTest& kit = GetParam();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodeBuffer code;
        writeFixedPlaces(code);
        c.build(code, kit.patchSize);
        auto* target = code.at(0);
        auto call = [](void* function) { return reinterpret_cast<int (*)()>(function)(); };
        std::vector<std::uint8_t> original(target, target + 64);
        const bool refused = kit.name == std::string("mhook") ? c.mhookRefuses : c.detoursRefuses;

        hookedFunction = target;
        const bool attached = kit.attach(&hookedFunction, reinterpret_cast<void*>(&replacement));
        if (refused) {
            EXPECT_FALSE(attached);
            EXPECT_EQ(hookedFunction, target) << "a refused hook must leave the variable alone";
            EXPECT_EQ(std::vector<std::uint8_t>(target, target + 64), original) << "a refused hook wrote code";
            continue;
        }
        ASSERT_TRUE(attached);
        ASSERT_NE(hookedFunction, target);
        const auto distance = reinterpret_cast<std::intptr_t>(hookedFunction) - reinterpret_cast<std::intptr_t>(target);
        EXPECT_LT(distance < 0 ? -distance : distance, INT32_MAX) << "trampoline beyond rel32 reach";

        EXPECT_EQ(call(target), c.expected + 1000) << "the target does not reach the replacement";
        EXPECT_EQ(call(hookedFunction), c.expected) << "the trampoline does not behave as the original";

        ASSERT_TRUE(kit.detach(&hookedFunction, reinterpret_cast<void*>(&replacement)));
        EXPECT_EQ(hookedFunction, target);
        EXPECT_EQ(std::vector<std::uint8_t>(target, target + 64), original) << "original bytes not restored";
        EXPECT_EQ(call(target), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(BothKits, SyntheticPrologue, testing::Values(mhookKit, detoursKit), kitName);

} // namespace
