#pragma once

#include "ReportPage.h"
#include "Variant.h"

#include <QtGlobal>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace talqo::data {
class Field;
class WorkProgress;
} // namespace talqo::data

namespace talqo::report {

class Report;
class ReportBand;
class ReportItem;

// Generates a report into pages of drawing commands, one page at a time, so that a viewer shows
// the first page while the rest is still to come. The breaking and totalling logic lives here,
// apart from any widget:
//
// - the data walk: for each row, the footers of the groups that end (read at the row before),
//   the headers of the groups that start, then the detail; at the end every footer and the
//   summary. Sums and weighted averages add each row and restart where the group of their band
//   starts;
// - the page fill: a page header at the top, bands while they fit, the page footer at the bottom;
//   a group header with "new page" starts a page that already has bands; a band that keeps with
//   the next goes over to the next page with it; a band grown by a memo splits between its lines
//   at the page's foot; a band taller than an empty page is placed anyway (it overflows), under
//   the headings that keep with it.
//
// Handlers run as the bands render, in walk order. An exception from a handler or the data ends
// the generation (it is finished and failed) and propagates to the caller; the pages generated
// before stay.
class ReportGenerator
{
public:
    explicit ReportGenerator(Report &report);
    ~ReportGenerator();
    ReportGenerator(const ReportGenerator &) = delete;
    ReportGenerator &operator=(const ReportGenerator &) = delete;

    Report &report() const { return m_report; }

    // Starts over: drops the pages, resets sums and variables, runs the report's before-print
    // handler. The first generateNextPage() calls it when nobody did.
    void start();
    bool isStarted() const { return m_started; }

    // Generates one more page; false when the report had no more.
    bool generateNextPage();
    // Generates until `count` pages exist or the report ends.
    void generateUntil(int count);
    void generateAll();

    // Takes pages made before (a report archive opened again) as the whole report: started and
    // finished, and start() keeps them, since there is nothing to generate them from.
    void adoptPages(std::vector<ReportPage> pages);
    bool hasAdoptedPages() const { return m_adopted; }

    bool isFinished() const { return m_finished; }
    bool hasFailed() const { return m_failed; }
    int pageCount() const { return int(m_pages.size()); }
    const ReportPage &page(int index) const { return m_pages.at(index); }
    const std::vector<ReportPage> &pages() const { return m_pages; }

    // Progress of the data walk.
    int rowsRead() const { return m_nextRow; }
    int rowCount() const;

    // Long work (not owned; null for none): before each page the generator reports the rows
    // placed so far, and a cancel asked through it stops the generation there (ORA-01013 from
    // generateNextPage). A cancelled generation is neither finished nor failed: it goes on from
    // that page when asked again. The writers of the pages report each page they write.
    void setWorkProgress(data::WorkProgress *progress) { m_work = progress; }
    data::WorkProgress *workProgress() const { return m_work; }

private:
    struct Instance
    {
        const ReportBand *band = nullptr;
        int row = -1;
        double height = 0;
        bool newPageBefore = false;
        bool keepWithNext = false;
        bool splittable = false;
        std::vector<DrawCommand> commands; // mm from the band's top-left corner
    };

    bool produce();
    void renderInto(ReportBand &band, bool newPageBefore = false);
    std::optional<Instance> render(ReportBand &band);
    QString textOf(const ReportItem &item);
    int columnOf(const ReportItem &item);
    double chainHeight();
    std::optional<Instance> split(Instance &instance, double available);
    void place(ReportPage &page, Instance &instance, double top, int pageNumber) const;
    const std::shared_ptr<const ReportFont> &fontOf(const ReportItem &item);
    QString formatted(const ReportItem &item, const data::Variant &value, const QString &mask,
                      const data::Field *field);
    void fillPage();
    void resetSums(int fromLevel);
    void addRowToSums(int row);

    Report &m_report;
    data::WorkProgress *m_work = nullptr;
    bool m_started = false;
    bool m_finished = false;
    bool m_failed = false;
    bool m_walkDone = false;
    bool m_adopted = false;
    int m_nextRow = 0;
    std::vector<data::Variant> m_groupKeys;
    std::vector<int> m_groupColumns;
    struct SumSlot
    {
        ReportItem *item;
        int level; // restarts when a group of this level or an outer one breaks; -1 never
        int column;
        int weightColumn; // a weighted average's weights; -1 for a plain sum
    };
    std::vector<SumSlot> m_sums;
    std::unordered_map<const ReportItem *, int> m_columns;
    // Numbers already formatted by an item: a report repeats few figures (tares, counts, unit
    // values) many times, and formatting is most of a page's cost.
    struct FormatKey
    {
        const ReportItem *item;
        quint64 bits;
        int type; // the value's type: a field may show an integer and a real of one value apart
        bool operator==(const FormatKey &) const = default;
    };
    struct FormatKeyHash
    {
        size_t operator()(const FormatKey &key) const
        {
            return std::hash<const void *>()(key.item)
                    ^ ((key.bits + key.type) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<FormatKey, QString, FormatKeyHash> m_formatted;
    std::unordered_map<const ReportItem *, std::shared_ptr<const ReportFont>> m_fonts;
    size_t m_commandsPerPage = 0;
    std::deque<Instance> m_pending;
    std::vector<ReportPage> m_pages;
};

} // namespace talqo::report
