#include "client/shell/pdf_table_fit.h"

#include <QString>
#include <algorithm>
#include <numeric>

#include "platform/ui/text.h"

namespace {

double CappedTotal(const std::vector<double>& natural, const std::vector<double>& floors,
                   double cap) {
    double total = 0.0;
    for (size_t i = 0; i < natural.size(); ++i) {
        total += std::max(floors[i], std::min(natural[i], cap));
    }
    return total;
}

}  // namespace

std::vector<double> FitPdfColumns(const std::vector<double>& natural,
                                  const std::vector<double>& floors, double available) {
    if (std::accumulate(natural.begin(), natural.end(), 0.0) <= available ||
        floors.size() != natural.size()) {
        return natural;
    }
    // The capped total grows with the cap: halve the interval to the cap
    // that fills the row.
    double low = 0.0;
    double high = *std::max_element(natural.begin(), natural.end());
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2.0;
        (CappedTotal(natural, floors, middle) > available ? high : low) = middle;
    }
    std::vector<double> widths(natural.size());
    for (size_t i = 0; i < natural.size(); ++i) {
        widths[i] = std::max(floors[i], std::min(natural[i], low));
    }
    return widths;
}

std::vector<CBrixString> WrapPdfLine(const CBrixString& line, double width,
                                     const std::function<double(const CBrixString&)>& measure) {
    if (line.IsEmpty() || measure(line) <= width) {
        return {line};
    }
    const QString text = ui::ToQString(line);
    auto fits = [&](const QString& part) { return measure(ui::FromQString(part)) <= width; };
    std::vector<CBrixString> lines;
    QString current;
    int at = 0;
    while (at < text.size()) {
        // The next word with the blanks before it.
        int end = at;
        while (end < text.size() && text[end] == QChar(' ')) ++end;
        while (end < text.size() && text[end] != QChar(' ')) ++end;
        const QString word = text.mid(at, end - at);
        if (fits(current + word)) {
            current += word;
            at = end;
            continue;
        }
        if (!current.isEmpty()) {
            // The word starts the next line, without the blanks between.
            lines.push_back(ui::FromQString(current));
            current.clear();
            while (at < text.size() && text[at] == QChar(' ')) ++at;
            continue;
        }
        // A word wider than the column alone: as many letters as fit, at
        // least one, so that every line moves on.
        int count = 1;
        while (at + count < end && fits(text.mid(at, count + 1))) ++count;
        lines.push_back(ui::FromQString(text.mid(at, count)));
        at += count;
    }
    if (!current.isEmpty()) {
        lines.push_back(ui::FromQString(current));
    }
    return lines;
}
