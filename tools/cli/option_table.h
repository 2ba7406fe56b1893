#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The command lines of the tools: each tool lists what it takes in a table,
// and one reader takes the words by it, prints it as the help and says
// what is wrong with a command line.
namespace tool_cli {

// What an option takes after its name.
enum class Takes {
    NOTHING,  // a switch: --quiet
    VALUE,    // the next word: --games 40
    WORDS,    // every word up to the next option, none or more: --engine cmd=x name=y
};

// Takes the words an option was given into the tool's settings. Returns
// what is wrong with them ("takes a whole number from 1 to 9"), which the
// reader puts after the option's name; empty when nothing is.
using Setter = std::function<std::string(const std::vector<std::string>& words)>;

// One row of the table. A name that starts with "--" is an option. Any
// other name is an operand: the words that follow no option fill the
// operands in the order of the table, an operand that takes WORDS taking
// all that are left.
struct Option {
    std::string name;
    Takes takes = Takes::VALUE;
    std::string value;  // the value as the help shows it ("N", "chess|checkers"); empty for none
    std::string help;   // its lines joined by '\n'; empty: the usage text explains it, the table leaves it out
    Setter set;
};

// A tool's command line: its name, the text the help begins with ("usage:
// ..." and what the tool does) and the table.
struct OptionTable {
    std::string program;
    std::string usage;
    std::vector<Option> options;
};

// Reads arguments (the words after the program's name) by the table,
// calling each row's setter with its words in the order they come; returns
// what is wrong ("unknown option --x", "--games needs a value"), empty when
// nothing is.
[[nodiscard]] std::string read_arguments(const std::vector<Option>& options, const std::vector<std::string>& arguments);

// The help: the usage text, then the operands and the options with the
// help of each beside it.
[[nodiscard]] std::string help_text(const OptionTable& table);

// A tool's main with its command line: prints the help for "--help" or
// "-h" (exit status 0), or what is wrong with the command line (status 2);
// nothing when the tool is to run with the settings the setters wrote.
[[nodiscard]] std::optional<int> read_command_line(const OptionTable& table, int argc, char* argv[]);

// Says what is wrong with program's command line, as read_command_line
// does (also for what the table does not check, such as an option that must
// be given); returns the exit status 2.
int command_line_error(const std::string& program, const std::string& problem);

// Setters of the usual kinds of value.
[[nodiscard]] Setter text(std::string& target);
[[nodiscard]] Setter words(std::vector<std::string>& target);  // adds them to those before
[[nodiscard]] Setter flag(bool& target);                       // sets it true
[[nodiscard]] Setter decimal(double& target);

// A whole number from min to max.
[[nodiscard]] std::optional<long long> whole_number(const std::string& text, long long min, long long max);
template <std::integral Number>
[[nodiscard]] Setter whole_number(Number& target, long long min, long long max) {
    return [&target, min, max](const std::vector<std::string>& words) -> std::string {
        const std::optional<long long> value = whole_number(words.at(0), min, max);
        if (!value) {
            return "takes a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        }
        target = static_cast<Number>(*value);
        return {};
    };
}

}  // namespace tool_cli
