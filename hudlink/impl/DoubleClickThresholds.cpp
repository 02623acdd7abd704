#include "hudlink/impl/DoubleClickThresholds.h"

#include <windows.h>

namespace Overlay {
namespace {

DoubleClickThresholds readSystemThresholds()
{
    DoubleClickThresholds thresholds;
    thresholds.halfWidth = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    thresholds.halfHeight = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    thresholds.time = GetDoubleClickTime();
    return thresholds;
}

const DoubleClickThresholds systemThresholds = readSystemThresholds();

} // namespace

const DoubleClickThresholds& DoubleClickThresholds::system()
{
    return systemThresholds;
}

} // namespace Overlay
