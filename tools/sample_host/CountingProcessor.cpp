#include "tools/sample_host/CountingProcessor.h"

namespace SampleHost {

CountingProcessor::CountingProcessor(std::shared_ptr<apache::thrift::TProcessor> inner, int dropAfter)
    : m_inner(std::move(inner)), m_dropAfter(dropAfter)
{
}

bool CountingProcessor::process(std::shared_ptr<apache::thrift::protocol::TProtocol> input,
    std::shared_ptr<apache::thrift::protocol::TProtocol> output, void* context)
{
    if (!m_inner->process(input, output, context)) {
        return false;
    }
    ++m_calls;
    // false ends the connection: the server closes the pipe.
    return m_dropAfter == 0 || m_calls < m_dropAfter;
}

} // namespace SampleHost
