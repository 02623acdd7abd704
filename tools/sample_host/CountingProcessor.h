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
    void connectionStarted() noexcept { m_calls = 0; }

private:
    std::shared_ptr<apache::thrift::TProcessor> m_inner;
    int m_dropAfter;
    int m_calls = 0;
};

} // namespace SampleHost
