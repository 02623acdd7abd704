#include "tests/tools/sample_game/SampleGameApiTest.h"

namespace SampleGameTests {
namespace {

INSTANTIATE_TEST_SUITE_P(D3D9, SampleGameTest, testing::Values(ApiCase{"d3d9", "copy", "reset"}), apiName);

} // namespace
} // namespace SampleGameTests
