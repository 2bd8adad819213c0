// IDynamicTextStringSelector: a value that gives its own display text to a text applicator, instead of
// its plain text form (for example an object held by a reference property).
#pragma once

#include <string>

namespace quorvel::MVVM::Runtime::Applicators {

class IDynamicTextStringSelector {
public:
    virtual ~IDynamicTextStringSelector() = default;
    virtual std::string GetTextApplicatorString() const = 0;
};

} // namespace quorvel::MVVM::Runtime::Applicators
