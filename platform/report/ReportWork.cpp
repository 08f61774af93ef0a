/*
 * Runs work that uses a report generator through ui::LongWork and words its progress for the user.
 * For the length of the call the generator reports to the progress object LongWork hands in, and
 * its former one is put back however the work ends. The text is built from the generator's own
 * counters, so the same call serves laying out pages and writing them.
 */
#include "ReportWork.h"

#include "ReportGenerator.h"
#include "WorkProgress.h"

namespace talqo::report {

ui::LongWork::Outcome ReportWork::run(QWidget *window, ReportGenerator &generator,
                                      const std::function<void()> &work)
{
    return ui::LongWork::run(
            window,
            [&](data::WorkProgress &progress) {
                data::WorkProgress *before = generator.workProgress();
                generator.setWorkProgress(&progress);
                // Both ways out restore the former progress object, and the rethrow leaves it to
                // LongWork to tell how the work ended.
                try {
                    work();
                } catch (...) {
                    generator.setWorkProgress(before);
                    throw;
                }
                generator.setWorkProgress(before);
            },
            [&generator](qint64 done, qint64 elapsedMs) {
                return progressText(generator, done, elapsedMs);
            });
}

QString ReportWork::progressText(const ReportGenerator &generator, qint64 done, qint64 elapsedMs)
{
    using ui::LongWork;
    // A finished generator means pages are being written, and only then is done shown; until then
    // the rows and pages come from the generator.
    if (generator.isFinished())
        return QStringLiteral("Gravando o relatório... página %1 de %2, %3")
                .arg(LongWork::countText(done), LongWork::countText(generator.pageCount()),
                     LongWork::elapsedText(elapsedMs));
    const int pages = generator.pageCount();
    return QStringLiteral("Gerando o relatório... %1 de %2 linhas, %3 %4, %5")
            .arg(LongWork::countText(generator.rowsRead()), LongWork::countText(generator.rowCount()),
                 LongWork::countText(pages),
                 pages == 1 ? QStringLiteral("página") : QStringLiteral("páginas"),
                 LongWork::elapsedText(elapsedMs));
}

} // namespace talqo::report
