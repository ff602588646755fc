#include "tests/support/OpenFileCheck.h"

#include "tests/support/ChildProcess.h"

namespace hexquill::test {

OpenFileCheck::OpenFileCheck(const std::filesystem::path&) : descriptorsBefore_(OpenDescriptorCount()) {}

std::string OpenFileCheck::LeftOpen() const {
    const int count = OpenDescriptorCount();
    if (count == descriptorsBefore_) return {};
    return std::to_string(count) + " descriptors open, " + std::to_string(descriptorsBefore_) + " before";
}

}  // namespace hexquill::test
