#pragma once
// Passes requests to the service's processor and ends a connection after a set number of calls.

#include <thrift/TProcessor.h>

#include <memory>

namespace SampleHost {

class CountingProcessor : public apache::thrift::TProcessor {
public:
    // `dropAfter` 0: never drop.
    CountingProcessor(std::shared_ptr<apache::thrift::TProcessor> inner, int dropAfter);

    bool process(std::shared_ptr<apache::thrift::protocol::TProtocol> input,
                 std::shared_ptr<apache::thrift::protocol::TProtocol> output, void* context) override;

    // A new connection counts from zero.
    void connectionStarted() noexcept { calls_ = 0; }

private:
    std::shared_ptr<apache::thrift::TProcessor> inner_;
    int dropAfter_;
    int calls_ = 0;
};

} // namespace SampleHost
