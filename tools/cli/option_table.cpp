/*
 * Turns the words of a command line into calls on the setters of a table's rows, and writes the
 * same table out as help. read_command_line looks for a help word first, then read_arguments walks
 * the words once, and a problem it returns goes to command_line_error for status 2. The setters
 * made at the end keep references to the caller's variables, so those must outlive the table.
 * Nothing is rolled back: values set before a bad word stay set.
 */
#include "option_table.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace tool_cli {

namespace {

// Where the help of every row begins.
constexpr std::size_t HELP_COLUMN = 29;

// Row names and typed words go through this same test. A single dash does not count, so "-0.25"
// can be a value and "-h" can fill an operand.
bool is_option(const std::string& word) { return word.rfind("--", 0) == 0; }

void write_rows(const std::vector<Option>& rows, std::string& text) {
    for (const Option& row : rows) {
        const std::string left = "  " + row.name + (row.value.empty() ? "" : " " + row.value);
        const std::string indent(HELP_COLUMN, ' ');
        // At least two spaces must part the name from its help: up to 27 characters are padded to
        // the column, and anything longer gets a line of its own. "  --count N" is 11 characters
        // and gets 18 spaces.
        text +=
            left.size() + 2 <= HELP_COLUMN ? left + std::string(HELP_COLUMN - left.size(), ' ') : left + "\n" + indent;
        for (const char c : row.help) {
            text += c == '\n' ? "\n" + indent : std::string(1, c);
        }
        text += "\n";
    }
}

}  // namespace

std::string read_arguments(const std::vector<Option>& options, const std::vector<std::string>& arguments) {
    std::vector<const Option*> operands;
    for (const Option& row : options) {
        if (!is_option(row.name)) {
            operands.push_back(&row);
        }
    }
    // Index of the operand row that the next plain word fills; options in between do not move it.
    std::size_t operand = 0;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& word = arguments[at];
        const Option* row = nullptr;
        std::vector<std::string> words;
        if (is_option(word)) {
            for (const Option& candidate : options) {
                // The scan runs to the end of the table, so of two rows with the same name the
                // later one is used.
                row = candidate.name == word ? &candidate : row;
            }
            if (row == nullptr) {
                return "unknown option " + word;
            }
            if (row->takes == Takes::VALUE) {
                // A word starting with "--" is never taken as a value, so "--count --quiet"
                // reports the missing value instead of swallowing the switch.
                if (at + 1 >= arguments.size() || is_option(arguments[at + 1])) {
                    return word + " needs a value";
                }
                words.push_back(arguments[++at]);
            }
            while (row->takes == Takes::WORDS && at + 1 < arguments.size() && !is_option(arguments[at + 1])) {
                words.push_back(arguments[++at]);
            }
        } else {
            if (operand >= operands.size()) {
                return "unexpected " + word;
            }
            row = operands[operand];
            // An operand taking WORDS keeps the index where it is, so it gets the remaining plain
            // words, one setter call for each. With FIRST and REST, "a b c" gives a to FIRST, then
            // b and c to REST in two calls.
            operand += row->takes == Takes::WORDS ? 0 : 1;
            words.push_back(word);
        }
        // Runs for a switch too, with no words. An option given twice calls its setter twice, so
        // the setter decides whether the last value wins or they add up.
        const std::string problem = row->set(words);
        if (!problem.empty()) {
            return row->name + " " + problem;
        }
    }
    return {};
}

std::string help_text(const OptionTable& table) {
    std::vector<Option> operands;
    std::vector<Option> options;
    for (const Option& row : table.options) {
        if (!row.help.empty()) {
            (is_option(row.name) ? options : operands).push_back(row);
        }
    }
    std::string text = table.usage;
    if (!operands.empty()) {
        text += "\narguments:\n";
        write_rows(operands, text);
    }
    if (!options.empty()) {
        text += "\noptions:\n";
        write_rows(options, text);
    }
    return text;
}

std::optional<int> read_command_line(const OptionTable& table, int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Help is looked for before any setter runs, so it wins wherever it stands, even after a wrong
    // word or where an option's value would be.
    for (const std::string& word : arguments) {
        if (word == "--help" || word == "-h") {
            std::cout << help_text(table);
            return 0;
        }
    }
    const std::string problem = read_arguments(table.options, arguments);
    if (!problem.empty()) {
        return command_line_error(table.program, problem);
    }
    return std::nullopt;
}

int command_line_error(const std::string& program, const std::string& problem) {
    std::cerr << program << ": " << problem << "\n(" << program << " --help lists the options)\n";
    return 2;
}

Setter text(std::string& target) {
    return [&target](const std::vector<std::string>& words) {
        // at(0) throws on an empty list, so this setter belongs on a row that hands over at least
        // one word, as VALUE does.
        target = words.at(0);
        return std::string();
    };
}

Setter words(std::vector<std::string>& target) {
    return [&target](const std::vector<std::string>& words) {
        // Appending is what lets a WORDS operand, called once for each word, and a repeated option
        // collect all their words.
        target.insert(target.end(), words.begin(), words.end());
        return std::string();
    };
}

Setter flag(bool& target) {
    return [&target](const std::vector<std::string>&) {
        target = true;
        return std::string();
    };
}

Setter decimal(double& target) {
    return [&target](const std::vector<std::string>& words) -> std::string {
        const std::string& text = words.at(0);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so the end must be reached: "4x"
        // stops at x. Empty text needs its own test because its start is also its end. isfinite
        // turns away "inf", "nan" and overflow such as "1e999".
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
            return "takes a number";
        }
        target = value;
        return {};
    };
}

std::optional<long long> whole_number(const std::string& text, long long min, long long max) {
    long long value = 0;
    // from_chars skips no blanks and takes no plus sign, and a number too big for long long comes
    // back as an error code, not a wrapped value.
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || code != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

}  // namespace tool_cli
