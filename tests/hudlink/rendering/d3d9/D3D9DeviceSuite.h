#pragma once

#include "tests/hudlink/rendering/support/D3D9TestDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace RenderingTest {

// A fixture whose tests share one plain device of Width × Height: making one costs a third of a
// second. Suite is the fixture itself, so that each suite holds a device of its own.
template <typename Suite, std::uint32_t Width, std::uint32_t Height>
class D3D9DeviceSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        target = std::make_unique<D3D9TestDevice>(D3D9TestDevice::Kind::Plain, Width, Height);
    }
    static void TearDownTestSuite() { target.reset(); }

    IDirect3DDevice9* device() const { return target->device(); }

    static inline std::unique_ptr<D3D9TestDevice> target;
};

} // namespace RenderingTest
