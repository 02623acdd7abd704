#include "tools/sample_host/CountingProcessor.h"

namespace SampleHost {

CountingProcessor::CountingProcessor(std::shared_ptr<apache::thrift::TProcessor> inner, int dropAfter)
    : inner_(std::move(inner)), dropAfter_(dropAfter)
{
}

bool CountingProcessor::process(std::shared_ptr<apache::thrift::protocol::TProtocol> input,
                                std::shared_ptr<apache::thrift::protocol::TProtocol> output, void* context)
{
    if (!inner_->process(input, output, context)) {
        return false;
    }
    ++calls_;
    // false ends the connection: the server closes the pipe.
    return dropAfter_ == 0 || calls_ < dropAfter_;
}

} // namespace SampleHost
