// A test DLL that the sample game loads and calls (`int EXPORT(const char* argument)`, on the
// game's render thread): it builds the graphics hook as the application does, with a recording
// listener, and writes what the hook did (callbacks, renderers, log lines) into its own record.
//
//   probeStart("record=PATH;api=1|0[;listen][;draw][;faults]")  log core, fault layer, hook, attach
//   probeListen / probeUnlisten / probeDraw("0"|"1")
//   probeStop: requestStop twice
//   probeFault("present|resize-buffers|get-desc|reset|d2d|device-window=0xCODE[:COUNT]")
//   probeCreateDevice: a Direct3D 11 device without the BGRA flag, its creation flags recorded
#include "hudlink/impl/graphic_device_hook/GraphicDeviceHook.h"
#include "hudlink/impl/hook_utils/HookUtils.h"
#include "log/Core.h"
#include "log/Log.h"
#include "log/Sink.h"
#include "tests/hudlink/graphic_device_hook/DummyWindows.h"
#include "tests/hudlink/graphic_device_hook/probe/FaultLayer.h"
#include "tests/hudlink/graphic_device_hook/probe/ProbeRecord.h"
#include "tests/hudlink/graphic_device_hook/probe/RecordingListener.h"
#include "text/TextConversion.h"

#include <d3d11.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace GraphicsHookProbe;

// Every log record into the probe's record, as "log LEVEL message".
class RecordSink : public Log::Sink {
public:
    explicit RecordSink(ProbeRecord& record) : Log::Sink(Log::Level::Debug), record(record) {}
    const std::wstring& name() const override { return name_; }
    void write(const Log::Record& entry, const std::vector<std::string>&) override
    {
        record.write("log " + toUtf8(Log::levelName(entry.level)) + " " + toUtf8(entry.message));
    }

private:
    ProbeRecord& record;
    std::wstring name_ = L"ProbeRecord";
};

// What lives for the rest of the game's process once started: the hooks stay attached.
struct Probe {
    std::unique_ptr<ProbeRecord> record;
    std::shared_ptr<Log::Core> core;
    std::unique_ptr<RecordingListener> listener;
    std::unique_ptr<FaultLayer> faults;
    std::unique_ptr<Overlay::GraphicDeviceHook> hook;
};

Probe* probe = nullptr;

std::map<std::string, std::string> parse(const char* argument)
{
    std::map<std::string, std::string> values;
    std::stringstream items(argument);
    std::string item;
    while (std::getline(items, item, ';')) {
        const auto equals = item.find('=');
        values[item.substr(0, equals)] = equals == std::string::npos ? std::string() : item.substr(equals + 1);
    }
    return values;
}

int start(const char* argument)
{
    if (probe != nullptr)
        return 2;
    auto values = parse(argument);
    auto* started = new Probe;
    started->record = std::make_unique<ProbeRecord>(values["record"]);
    probe = started;
    started->core = Log::Core::initialize(Log::Core::modeSynchronous);
    started->core->rootLogger()->addSink(std::make_shared<RecordSink>(*started->record));
    Overlay::initHooking();
    started->listener = std::make_unique<RecordingListener>(*started->record);
    const auto api = static_cast<std::uint32_t>(std::atoi(values["api"].c_str()));
    if (values.count("faults"))
        started->faults =
            std::make_unique<FaultLayer>(api == Overlay::GraphicDeviceHook::graphicsApiD3D9, *started->record);
    started->hook = std::make_unique<Overlay::GraphicDeviceHook>(api);
    Overlay::attachHooks(started->hook->getHooks());
    if (!Overlay::allAttached(started->hook->getMandatoryHooks())) {
        started->record->write("mandatory-hooks-failed");
        return 1;
    }
    started->listener->setDrawing(values.count("draw") != 0);
    if (values.count("listen"))
        started->hook->setListener(started->listener.get());
    // The throw-away devices' hidden windows must all be gone by now.
    probe->record->write("started dummy-windows=" + std::to_string(GraphicsHookTest::dummyWindowsOfThisProcess()));
    return 0;
}

// Runs a call with the probe's failures contained: nothing unwinds into the game.
template <typename Call>
int guarded(Call call)
{
    try {
        return call();
    } catch (const std::exception& e) {
        if (probe != nullptr)
            probe->record->write(std::string("probe-error what=") + e.what());
        return 1;
    }
}

} // namespace

extern "C" __declspec(dllexport) int probeStart(const char* argument)
{
    return guarded([argument] { return start(argument); });
}

extern "C" __declspec(dllexport) int probeListen(const char*)
{
    return guarded([] {
        probe->hook->setListener(probe->listener.get());
        return 0;
    });
}

extern "C" __declspec(dllexport) int probeUnlisten(const char*)
{
    return guarded([] {
        probe->hook->setListener(nullptr);
        return 0;
    });
}

extern "C" __declspec(dllexport) int probeDraw(const char* argument)
{
    return guarded([argument] {
        probe->listener->setDrawing(std::string(argument) != "0");
        return 0;
    });
}

extern "C" __declspec(dllexport) int probeStop(const char*)
{
    return guarded([] {
        probe->hook->requestStop();
        probe->hook->requestStop();
        return 0;
    });
}

extern "C" __declspec(dllexport) int probeFault(const char* argument)
{
    return guarded([argument] {
        const std::string text(argument);
        const auto equals = text.find('=');
        const auto colon = text.find(':', equals);
        const auto code =
            static_cast<HRESULT>(std::strtoul(text.substr(equals + 1, colon - equals - 1).c_str(), nullptr, 16));
        const unsigned count =
            colon == std::string::npos ? 1u : static_cast<unsigned>(std::atoi(text.c_str() + colon + 1));
        FaultLayer::arm(text.substr(0, equals), code, count);
        return 0;
    });
}

extern "C" __declspec(dllexport) int probeCreateDevice(const char*)
{
    return guarded([] {
        probe->record->write("probe-device-begin");
        Microsoft::WRL::ComPtr<ID3D11Device> device;
        const HRESULT result = ::D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                                   D3D11_SDK_VERSION, &device, nullptr, nullptr);
        if (FAILED(result))
            return 1;
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%08x", device->GetCreationFlags());
        probe->record->write(std::string("probe-device flags=") + flags);
        return 0;
    });
}
