#include "uci/uci_info_line.h"

#include "common/text.h"
#include "protocol/search_report.h"
#include "search_info/uci_info_line.h"

namespace tornval::uci {

std::string info_line(const SearchInfo& info) {
    if (info.text) return "info string " + *info.text;
    std::string line = "info";
    line += protocol::report_fields(info, "mate");
    if (!info.pv.empty()) {
        line += " pv";
        for (const std::string& move : info.pv) {
            line += ' ';
            line += move;
        }
    }
    return line;
}

std::optional<SearchInfo> shown_thinking(std::string_view line) {
    std::optional<SearchInfo> info = search_info::parse_uci_info(line);
    if (!info || info->text) {
        if (trim(line).empty()) return std::nullopt;
        SearchInfo message;
        message.text = std::string(line);
        return message;
    }
    const bool other_line = info->currmove || (info->multipv && *info->multipv != 1);
    const bool bound = info->score && info->score->bound != search_info::Score::Bound::EXACT;
    if (!info->depth || !info->score || info->pv.empty() || other_line || bound) return std::nullopt;
    info->multipv.reset();
    info->wdl.reset();
    info->currmovenumber.reset();
    return info;
}

}  // namespace tornval::uci
