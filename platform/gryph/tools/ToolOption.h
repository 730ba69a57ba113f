#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace Gryph::Tools {

/// A setting of a tool that the user may change while the tool runs.
class ToolOption {
public:
    virtual ~ToolOption() = default;

    std::string GetTitle() const { return title; }
    virtual std::any GetValue() const = 0;
    /// Answers an empty text when the value is accepted, otherwise why it is not.
    virtual std::string SetValue(std::any value) = 0;

protected:
    explicit ToolOption(std::string title) : title(std::move(title)) {}

private:
    std::string title;
};

/// An option that edits a variable, which must outlive it.
template <typename Value>
class BoundToolOption : public ToolOption {
public:
    /// Answers why a value is refused, or an empty text.
    using Validator = std::function<std::string(Value)>;

    BoundToolOption(std::string title, Value& variable, Validator validate)
        : ToolOption(std::move(title)), variable(variable), validate(std::move(validate)) {}

    std::any GetValue() const override { return variable; }

    std::string SetValue(std::any value) override {
        const Value* wanted = std::any_cast<Value>(&value);
        std::string refusal = wanted ? validate(*wanted) : "The value has the wrong type.";
        if (refusal.empty())
            variable = *wanted;
        return refusal;
    }

private:
    Value& variable;
    Validator validate;
};

/// A whole number, held as an int.
class ToolOptionIntegerText final : public BoundToolOption<int> {
public:
    using BoundToolOption::BoundToolOption;
};

/// A length in feet, held as a double.
class ToolOptionLinearDimensionText final : public BoundToolOption<double> {
public:
    using BoundToolOption::BoundToolOption;
};

/// A choice from a list, held as the int index of the chosen item.
class ToolOptionMenu final : public BoundToolOption<int> {
public:
    ToolOptionMenu(std::string title, int& index, std::vector<std::string> items)
        : BoundToolOption(std::move(title), index,
                          [count = static_cast<int>(items.size())](int wanted) {
                              return wanted >= 0 && wanted < count ? "" : "There is no such choice.";
                          }),
          items(std::move(items)) {}

    const std::vector<std::string>& GetItems() const { return items; }

private:
    std::vector<std::string> items;
};

} // namespace Gryph::Tools
