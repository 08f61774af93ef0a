#include "ReportGenerator.h"

#include "DateTime.h"
#include "Field.h"
#include "FormatFloat.h"
#include "Query.h"
#include "Report.h"
#include "WorkProgress.h"

#include <algorithm>
#include <cstring>

namespace talqo::report {

namespace {

constexpr double Tolerance = 1e-6;

// The level of a group band (its group's index), -1 for bands outside groups.
int levelOf(const Report &report, const ReportBand &band)
{
    if (!band.group())
        return -1;
    const auto &groups = report.groups();
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].get() == band.group())
            return int(i);
    }
    return -1;
}

} // namespace

ReportGenerator::ReportGenerator(Report &report) : m_report(report) { }

ReportGenerator::~ReportGenerator() = default;

int ReportGenerator::rowCount() const
{
    const data::Query *query = m_report.query();
    return query && query->isActive() ? query->recordCount() : 0;
}

void ReportGenerator::adoptPages(std::vector<ReportPage> pages)
{
    ReportFont::installSubstitutions();
    m_pages = std::move(pages);
    m_pending.clear();
    m_adopted = true;
    m_started = true;
    m_finished = true;
    m_failed = false;
    m_walkDone = true;
}

void ReportGenerator::start()
{
    ReportFont::installSubstitutions();
    if (m_adopted) {
        m_started = true;
        return;
    }
    m_started = true;
    m_finished = false;
    m_failed = false;
    m_walkDone = false;
    m_nextRow = 0;
    m_pages.clear();
    m_pending.clear();
    m_columns.clear();
    m_formatted.clear();
    m_fonts.clear();
    m_groupKeys.assign(m_report.groups().size(), data::Variant());
    m_groupColumns.clear();
    m_sums.clear();
    m_report.setCurrentRow(-1);
    try {
        data::Query *query = m_report.query();
        const bool hasData = query && query->isActive();
        for (const auto &group : m_report.groups()) {
            m_groupColumns.push_back(hasData ? query->fieldByName(group->breakField())->index()
                                             : -1);
        }
        const auto fieldIndex = [&](const QString &field) {
            return hasData ? query->fieldByName(field)->index() : -1;
        };
        for (ReportBand *band : m_report.bands()) {
            for (const auto &item : band->items()) {
                const bool weighted = item->kind() == ReportItem::Kind::WeightedAverage;
                if (item->kind() == ReportItem::Kind::Sum || weighted) {
                    item->resetSum();
                    m_sums.push_back({item.get(), levelOf(m_report, *band),
                                      fieldIndex(item->fieldName()),
                                      weighted ? fieldIndex(item->weightFieldName()) : -1});
                } else if (item->kind() == ReportItem::Kind::Variable) {
                    item->setValue(data::Variant());
                }
            }
        }
        if (m_report.beforePrint())
            m_report.beforePrint()(m_report);
    } catch (...) {
        m_finished = m_failed = true;
        throw;
    }
}

bool ReportGenerator::generateNextPage()
{
    if (!m_started)
        start();
    if (m_finished)
        return false;
    // Between two pages the walk can stop and go on later as if nothing had happened.
    if (m_work)
        m_work->step(m_nextRow);
    try {
        fillPage();
        while (m_pending.empty() && produce()) { }
        m_finished = m_pending.empty();
    } catch (...) {
        m_finished = m_failed = true;
        throw;
    }
    return true;
}

void ReportGenerator::generateUntil(int count)
{
    while (pageCount() < count && generateNextPage()) { }
}

void ReportGenerator::generateAll()
{
    while (generateNextPage()) { }
}

void ReportGenerator::resetSums(int fromLevel)
{
    for (SumSlot &slot : m_sums) {
        if (slot.level >= fromLevel)
            slot.item->resetSum();
    }
}

void ReportGenerator::addRowToSums(int row)
{
    const data::Query *query = m_report.query();
    for (SumSlot &slot : m_sums) {
        const data::Variant &value = query->value(row, slot.column);
        if (!value.isNumeric())
            continue;
        if (slot.weightColumn < 0) {
            slot.item->addToSum(value.toDouble());
            continue;
        }
        const data::Variant &weight = query->value(row, slot.weightColumn);
        if (weight.isNumeric())
            slot.item->addWeighted(value.toDouble(), weight.toDouble());
    }
}

// One step of the data walk: the bands of the next row, or the closing bands. False once the
// walk has ended.
bool ReportGenerator::produce()
{
    if (m_walkDone)
        return false;
    const auto &groups = m_report.groups();
    const int groupCount = int(groups.size());
    const int rows = rowCount();
    if (m_nextRow < rows) {
        const int row = m_nextRow;
        const data::Query *query = m_report.query();
        int level = row == 0 ? 0 : groupCount;
        for (int i = 0; i < groupCount && level == groupCount; ++i) {
            if (!(query->value(row, m_groupColumns[i]) == m_groupKeys[i]))
                level = i;
        }
        if (row > 0) {
            m_report.setCurrentRow(row - 1);
            for (int i = groupCount - 1; i >= level; --i)
                renderInto(groups[i]->footer());
        }
        m_report.setCurrentRow(row);
        resetSums(level);
        // A group that starts on a new page takes the headers of the outer groups that start
        // with it along: the page breaks before the first band of the row.
        bool newPage = false;
        const size_t first = m_pending.size();
        for (int i = level; i < groupCount; ++i) {
            m_groupKeys[i] = query->value(row, m_groupColumns[i]);
            newPage = newPage || groups[i]->newPage();
            renderInto(groups[i]->header());
        }
        addRowToSums(row);
        renderInto(m_report.detail());
        if (newPage && m_pending.size() > first)
            m_pending[first].newPageBefore = true;
        ++m_nextRow;
        return true;
    }
    if (rows > 0) {
        m_report.setCurrentRow(rows - 1);
        for (int i = groupCount - 1; i >= 0; --i)
            renderInto(groups[i]->footer());
    }
    renderInto(m_report.summary());
    m_walkDone = true;
    return true;
}

void ReportGenerator::renderInto(ReportBand &band, bool newPageBefore)
{
    if (std::optional<Instance> instance = render(band)) {
        instance->newPageBefore = newPageBefore;
        m_pending.push_back(std::move(*instance));
    }
}

int ReportGenerator::columnOf(const ReportItem &item)
{
    const auto found = m_columns.find(&item);
    if (found != m_columns.end())
        return found->second;
    const data::Query *query = m_report.query();
    int column = -1;
    if (query && query->isActive())
        column = query->fieldByName(item.fieldName())->index();
    m_columns.emplace(&item, column);
    return column;
}

QString ReportGenerator::textOf(const ReportItem &item)
{
    switch (item.kind()) {
    case ReportItem::Kind::Label:
        return item.text();
    case ReportItem::Kind::Memo:
    case ReportItem::Kind::DataText: {
        if (item.kind() == ReportItem::Kind::Memo && item.fieldName().isEmpty())
            return item.text();
        const int column = columnOf(item);
        const int row = m_report.currentRow();
        if (column < 0 || row < 0)
            return QString();
        const data::Query *query = m_report.query();
        const data::Variant &value = query->value(row, column);
        if (value.isNull())
            return QString();
        const data::Field *field = query->field(column);
        if (!value.isNumeric())
            return field->displayText(value);
        return formatted(item, value, item.mask(), item.mask().isEmpty() ? field : nullptr);
    }
    case ReportItem::Kind::Sum:
        return formatted(item, data::Variant::fromDouble(item.sum()), item.mask(), nullptr);
    case ReportItem::Kind::WeightedAverage:
        // Weights that add up to nothing give no average (not a division by zero).
        if (qFuzzyIsNull(item.weightSum()))
            return QString();
        return formatted(item, data::Variant::fromDouble(item.sum() / item.weightSum()),
                         item.mask(), nullptr);
    case ReportItem::Kind::Variable:
        if (item.value().isNull())
            return QString();
        if (item.value().isNumeric())
            return formatted(item, item.value(), item.mask(), nullptr);
        return item.value().toString();
    case ReportItem::Kind::SystemDate:
        return data::DateTime::fromDate(m_report.printDate()).toShortDateString();
    case ReportItem::Kind::PageNumber:
    case ReportItem::Kind::Line:
    case ReportItem::Kind::Bar:
    case ReportItem::Kind::Drawing:
        break;
    }
    return QString();
}

// The item's font as the commands share it; a handler that changes the font gets a new one.
const std::shared_ptr<const ReportFont> &ReportGenerator::fontOf(const ReportItem &item)
{
    std::shared_ptr<const ReportFont> &font = m_fonts[&item];
    if (!font || !(*font == item.font()))
        font = std::make_shared<const ReportFont>(item.font());
    return font;
}

// A number as `item` shows it: with the mask, or as the field displays it when `field` is given.
QString ReportGenerator::formatted(const ReportItem &item, const data::Variant &value,
                                   const QString &mask, const data::Field *field)
{
    const double number = value.toDouble();
    quint64 bits;
    std::memcpy(&bits, &number, sizeof bits);
    const FormatKey key {&item, bits, int(value.type())};
    const auto found = m_formatted.find(key);
    if (found != m_formatted.end())
        return found->second;
    QString text = field ? field->displayText(value) : data::formatFloat(mask, number);
    // Bounded: a long report of distinct weights would otherwise keep every one of them.
    if (m_formatted.size() >= 1 << 16)
        m_formatted.clear();
    m_formatted.emplace(key, text);
    return text;
}

std::optional<ReportGenerator::Instance> ReportGenerator::render(ReportBand &band)
{
    if (band.beforePrint())
        band.beforePrint()(band);
    if (!band.isVisible())
        return std::nullopt;

    Instance instance;
    instance.band = &band;
    instance.row = m_report.currentRow();
    instance.height = band.height();
    instance.keepWithNext = band.keepWithNext();
    for (const auto &itemPtr : band.items()) {
        const ReportItem &item = *itemPtr;
        if (!item.isVisible())
            continue;
        const QRectF box = item.geometry();
        DrawCommand command;
        command.rect = box;
        switch (item.kind()) {
        case ReportItem::Kind::Line:
            command.kind = DrawCommand::Kind::Line;
            command.rect = box.width() > 0 ? QRectF(box.topLeft(), QSizeF(box.width(), 0))
                                           : QRectF(box.topLeft(), QSizeF(0, box.height()));
            // A line without a colour of its own is drawn black.
            command.pen = item.borderColor().isValid() ? item.borderColor().rgba() : 0xff000000;
            command.penWidth = item.penWidth();
            instance.commands.push_back(std::move(command));
            break;
        case ReportItem::Kind::Bar:
            command.kind = DrawCommand::Kind::Rect;
            command.fill = item.fillColor().isValid() ? item.fillColor().rgba() : 0;
            command.pen = item.borderColor().isValid() ? item.borderColor().rgba() : 0;
            command.penWidth = item.penWidth();
            instance.commands.push_back(std::move(command));
            break;
        case ReportItem::Kind::Drawing:
            for (DrawCommand drawn : item.drawing()) {
                drawn.rect.translate(box.topLeft());
                instance.commands.push_back(std::move(drawn));
            }
            break;
        case ReportItem::Kind::Memo: {
            const QStringList lines = item.font().wrap(textOf(item), box.width());
            const double lineHeight = item.font().lineHeight();
            for (int i = 0; i < lines.size(); ++i) {
                DrawCommand line;
                line.rect = QRectF(box.left(), box.top() + i * lineHeight, box.width(), lineHeight);
                line.text = lines[i];
                line.font = fontOf(item);
                line.alignment = item.alignment() | Qt::AlignTop;
                instance.commands.push_back(line);
            }
            if (item.stretches()) {
                const double below = band.height() - box.bottom();
                instance.height
                        = std::max(instance.height, box.top() + lines.size() * lineHeight + below);
                instance.splittable = instance.splittable || lines.size() > 1;
            }
            break;
        }
        default: {
            command.text = textOf(item);
            command.font = fontOf(item);
            command.alignment = item.alignment() | Qt::AlignTop;
            command.pageNumber = item.kind() == ReportItem::Kind::PageNumber;
            if (item.autoSize() && !command.pageNumber) {
                const double width = item.font().textWidth(command.text);
                if (item.alignment() & Qt::AlignRight)
                    command.rect.setLeft(box.right() - width);
                else if (item.alignment() & Qt::AlignHCenter)
                    command.rect
                            = QRectF(box.center().x() - width / 2, box.top(), width, box.height());
                else
                    command.rect.setWidth(width);
            }
            instance.commands.push_back(std::move(command));
        }
        }
    }
    return instance;
}

// The height of the front band and of those it keeps with: consecutive keep-with-next bands and
// the one after them, up to a band that starts a new page.
double ReportGenerator::chainHeight()
{
    double height = 0;
    for (size_t i = 0;; ++i) {
        while (m_pending.size() <= i && produce()) { }
        if (m_pending.size() <= i)
            return height;
        const Instance &instance = m_pending[i];
        if (i > 0 && instance.newPageBefore)
            return height;
        height += instance.height;
        if (!instance.keepWithNext)
            return height;
    }
}

// Splits a stretched band at the last memo line that fits in `available` mm: what fits stays in
// `instance`, the rest comes back to go on the next page. Nothing when no line fits.
std::optional<ReportGenerator::Instance> ReportGenerator::split(Instance &instance,
                                                                double available)
{
    std::vector<DrawCommand> stay;
    std::vector<DrawCommand> move;
    for (const DrawCommand &command : instance.commands)
        (command.rect.bottom() <= available + Tolerance ? stay : move).push_back(command);
    if (stay.empty() || move.empty())
        return std::nullopt;
    double shift = move.front().rect.top();
    for (const DrawCommand &command : move)
        shift = std::min(shift, command.rect.top());
    Instance rest = instance;
    rest.commands.clear();
    for (DrawCommand command : move) {
        command.rect.translate(0, -shift);
        rest.commands.push_back(command);
    }
    rest.height = instance.height - shift;
    rest.newPageBefore = false;
    instance.commands = std::move(stay);
    instance.height = available;
    return rest;
}

// Moves the instance's commands onto the page; the instance is spent.
void ReportGenerator::place(ReportPage &page, Instance &instance, double top, int pageNumber) const
{
    const double left = m_report.margins().left();
    for (DrawCommand &command : instance.commands) {
        command.rect.translate(left, top);
        if (command.pageNumber)
            command.text = QString::number(pageNumber);
        page.add(std::move(command));
    }
    instance.commands.clear();
}

void ReportGenerator::fillPage()
{
    ReportPage page(m_report.paperSize());
    page.reserve(m_commandsPerPage);
    const int pageNumber = pageCount() + 1;
    while (m_pending.empty() && produce()) { }
    if (!m_pending.empty())
        m_report.setCurrentRow(m_pending.front().row);

    double y = m_report.margins().top();
    if (std::optional<Instance> header = render(m_report.pageHeader())) {
        place(page, *header, y, pageNumber);
        y += header->height;
    }
    ReportBand &footerBand = m_report.pageFooter();
    const double bottom = m_report.paperSize().height() - m_report.margins().bottom()
            - (footerBand.isVisible() ? footerBand.height() : 0);

    bool hasBody = false;
    // Whether every band placed so far keeps with the next (a heading and what it leads into).
    bool onlyKeptWithNext = true;
    const double bodyHeight = bottom - y;
    int lastRow = m_report.currentRow();
    for (;;) {
        while (m_pending.empty() && produce()) { }
        if (m_pending.empty())
            break;
        Instance &instance = m_pending.front();
        if (instance.newPageBefore && hasBody)
            break;
        const bool fitsAlone = y + instance.height <= bottom + Tolerance;
        if (fitsAlone
            && (!hasBody || !instance.keepWithNext || y + chainHeight() <= bottom + Tolerance)) {
            place(page, instance, y, pageNumber);
            y += instance.height;
            lastRow = instance.row;
            onlyKeptWithNext = onlyKeptWithNext && instance.keepWithNext;
            m_pending.pop_front();
            hasBody = true;
            continue;
        }
        if (instance.splittable) {
            if (std::optional<Instance> rest = split(instance, bottom - y)) {
                place(page, instance, y, pageNumber);
                lastRow = instance.row;
                m_pending.front() = std::move(*rest);
                break;
            }
        }
        // Taller than an empty page: placed anyway, or the report would never end; under the
        // headings that keep with it too, which another page would leave standing alone.
        const bool tallerThanAPage = instance.height > bodyHeight + Tolerance;
        if (hasBody && !(onlyKeptWithNext && tallerThanAPage))
            break;
        place(page, instance, y, pageNumber);
        y += instance.height;
        lastRow = instance.row;
        onlyKeptWithNext = onlyKeptWithNext && instance.keepWithNext;
        m_pending.pop_front();
        hasBody = true;
    }

    m_report.setCurrentRow(lastRow);
    if (std::optional<Instance> footer = render(footerBand))
        place(page, *footer,
              m_report.paperSize().height() - m_report.margins().bottom() - footer->height,
              pageNumber);
    m_commandsPerPage = std::max(m_commandsPerPage, page.commands().size());
    m_pages.push_back(std::move(page));
}

} // namespace talqo::report
