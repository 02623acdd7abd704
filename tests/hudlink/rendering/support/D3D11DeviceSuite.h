#pragma once

#include "tests/hudlink/rendering/support/D3D11TestDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace RenderingTest {

// A fixture whose tests share one device of Width × Height: device creation is the slow part under
// Wine. Suite is the fixture itself, so that each suite holds a device of its own; Base is the
// gtest fixture it extends.
template <typename Suite, std::uint32_t Width, std::uint32_t Height, typename Base = ::testing::Test>
class D3D11DeviceSuite : public Base {
protected:
    static void SetUpTestSuite() { device = std::make_unique<D3D11TestDevice>(Width, Height); }
    static void TearDownTestSuite() { device.reset(); }

    static inline std::unique_ptr<D3D11TestDevice> device;
};

} // namespace RenderingTest
