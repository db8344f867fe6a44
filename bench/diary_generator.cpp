/*
 * Turns a count and a seed into a list of diary notes drawn from fixed pools of Chinese and Latin
 * text. generate() makes one Prng and passes it by reference through title(), body() and their
 * helpers, so they share its state and each draw moves it on. The order and number of draws are
 * therefore part of the result: an extra draw, a reordered pool or a changed percentage can alter
 * everything after it. Within a note the time is settled first, because title and body both read
 * it.
 */
#include "diary_generator.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <array>
#include <string_view>

namespace {

// SplitMix64: tiny, fast and fully specified, so every platform draws the same sequence.
class Prng {
public:
    // Any seed works, zero included, since next() adds its constant before mixing.
    explicit Prng(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        // The state only ever advances by this odd constant, with unsigned wrap-around, so it
        // takes all 2^64 values before repeating; the shifts and multiplications below scramble a
        // copy.
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 <= r < n; the modulo bias is far below anything a benchmark could notice.
    int below(int n) { return int(next() % quint64(n)); }
    // For ranges beyond int, such as the 2,592,000,000 ms of 30 days in generate(). As with
    // below(), n must be positive: zero would divide by zero.
    qint64 below64(qint64 n) { return qint64(next() % quint64(n)); }
    // below(100) gives 0 to 99, so 0 percent is never true and 100 percent is always true.
    bool chance(int percent) { return below(100) < percent; }

    // Uniform over the slots, so an entry listed twice comes up twice as often; the mood and
    // weather tables get their weights this way. The reference points into the array.
    template<typename T, size_t N>
    const T &pick(const std::array<T, N> &items)
    {
        return items[size_t(below(int(N)))];
    }

private:
    quint64 m_state;
};

using Pool = std::string_view;

// The declared size must match the list. Too many entries do not compile, but too few leave empty
// views at the end, and paragraph() needs every sentence to be non-empty because it looks at the
// last character.
constexpr std::array<Pool, 24> kChineseSentences = {
    "今天早上六点就醒了，窗外的鸟叫声特别清楚。",
    "下班路上买了一杯热咖啡，边走边看晚霞。",
    "和老朋友在小馆子吃了火锅，聊到很晚才散。",
    "周末去图书馆借了三本书，准备慢慢读完。",
    "雨下了一整天，屋里有点潮，泡了一壶茶。",
    "跑步五公里，膝盖还好，下次试试再快一点。",
    "妈妈打电话来，说家里的桂花开了，很香。",
    "项目终于上线了，团队一起吃了蛋糕庆祝。",
    "地铁上人很多，站着听完了一整张专辑。",
    "学会了做番茄炒蛋，味道比想象中好。",
    "晚上散步时看到满月，拍了几张照片。",
    "工作上遇到一个难题，想了一下午还没解决。",
    "在公园的长椅上坐了半小时，什么也没想。",
    "收到一封很久没联系的朋友的信，心里暖暖的。",
    "今天有点累，早点睡，明天再写。",
    "重新整理了书桌，把旧笔记都归档了。",
    "去菜市场买了新鲜的青菜和一条鱼。",
    "看了一部老电影，结尾还是让人难过。",
    "天气突然转冷，翻出了去年的毛衣。",
    "给阳台的花浇了水，新长出两片叶子。",
    "和同事讨论了新的设计方案，收获很多。",
    "骑车去了江边，风很大，但是很舒服。",
    "练了一个小时的吉他，手指有点疼。",
    "把这个月的账算了一下，比上个月省了一些。",
};

constexpr std::array<Pool, 18> kLatinSentences = {
    "Woke up early and went for a long walk by the river.",
    "Finished the first draft of the report, still needs polish.",
    "Tried a new coffee place near the office; the flat white was great.",
    "Read two chapters of The Remains of the Day before bed.",
    "Spent the afternoon fixing the bike and cleaning the chain.",
    "Call with the team went well, we agreed on the plan for Q3.",
    "Rainy day, stayed in and cooked a big pot of soup.",
    "Practised Chinese characters for half an hour.",
    "Grocery list: rice, eggs, tofu, spring onions, milk.",
    "The train was late again, so I read the news on my phone.",
    "Met Anna for lunch; she is moving to Berlin next month.",
    "Backed up the photos from the trip to an external disk.",
    "Felt a bit low today, but the evening sunset helped.",
    "Started learning a new song on the guitar.",
    "Wrote three pages of the novel outline.",
    "Long meeting, short lunch, early night.",
    "Watered the plants and repotted the basil.",
    "Ran 5 km in 27 minutes, a new personal best.",
};

constexpr std::array<Pool, 12> kHeadings = {
    "今日小结", "早晨", "晚上", "读书笔记", "工作", "心情", "Today", "Notes", "Plans", "Reading", "旅行", "Ideas",
};

constexpr std::array<Pool, 14> kListItems = {
    "买牛奶", "回复邮件", "整理照片", "给花浇水", "预约牙医", "背二十个单词", "call mum",
    "pay the rent", "review pull request", "book train tickets", "跑步三公里", "写周报", "read 30 pages", "洗衣服",
};

constexpr std::array<Pool, 10> kBoldWords = {
    "很开心", "有点累", "重要", "别忘了", "终于", "important", "finally", "again", "第一次", "记住",
};

constexpr std::array<Pool, 6> kLinks = {
    "[豆瓣](https://www.douban.com/)", "[地图](https://maps.example.com/place/42)",
    "[article](https://example.org/blog/2019/slow-living)", "[菜谱](https://recipes.example.com/tomato-egg)",
    "[playlist](https://music.example.com/list/7)", "[wiki](https://en.wikipedia.org/wiki/Diary)",
};

constexpr std::array<Pool, 14> kTitles = {
    "平凡的一天", "周末", "雨天", "读书", "加班", "散步", "A quiet day", "Weekend", "Trip notes",
    "新的开始", "和朋友聚餐", "Thoughts", "运动打卡", "回家",
};

constexpr std::array<Pool, 9> kLocations = {
    "北京市朝阳区", "上海市徐汇区", "杭州市西湖区", "成都市武侯区", "深圳市南山区",
    "Berlin", "London", "家", "公司",
};

// The editor's mood vocabulary, with the everyday moods more frequent.
struct Mood {
    Pool key;
    Pool level;
};
// Six of the 16 rows are MOOD_HAPPY, so it is drawn 37.5 % of the time; MOOD_UNKNOWN has one row,
// about 6 %.
constexpr std::array<Mood, 16> kMoods = {{
    {"MOOD_HAPPY", "HIGH"}, {"MOOD_HAPPY", "MID"}, {"MOOD_HAPPY", "LOW"}, {"MOOD_HAPPY", "LOW"},
    {"MOOD_HAPPY", "MID"}, {"MOOD_ANGRY", "HIGH"}, {"MOOD_ANGRY", "MID"}, {"MOOD_ANGRY", "LOW"},
    {"MOOD_GLOOMY", "HIGH"}, {"MOOD_GLOOMY", "MID"}, {"MOOD_GLOOMY", "LOW"}, {"MOOD_SAD", "HIGH"},
    {"MOOD_SAD", "MID"}, {"MOOD_SAD", "LOW"}, {"MOOD_UNKNOWN", "LOW"}, {"MOOD_HAPPY", "HIGH"},
}};

// The weather dialog's code/level pairs, sunny the most common.
struct Weather {
    int code;
    int level;
};
// {1, 0} fills four of the 13 rows, about 31 % of the draws.
constexpr std::array<Weather, 13> kWeathers = {{
    {1, 0}, {1, 0}, {1, 0}, {4, 2}, {4, 1}, {4, 0}, {5, 0}, {5, 2}, {8, 2}, {8, 1}, {9, 2}, {9, 0}, {1, 0},
}};

// Decodes the UTF-8 bytes by length, into a string that owns its characters.
QString text(Pool p) { return QString::fromUtf8(p.data(), qsizetype(p.size())); }

QString sentence(Prng &rng)
{
    // Roughly two Chinese sentences for every Latin one.
    return rng.below(3) < 2 ? text(rng.pick(kChineseSentences)) : text(rng.pick(kLatinSentences));
}

QString paragraph(Prng &rng)
{
    QString p;
    const int sentences = 1 + rng.below(4);
    for (int i = 0; i < sentences; ++i) {
        // Only an ASCII ending gets a space: "river." needs one before the next sentence, "。" does
        // not. A bold word ends in "*", which is ASCII, so it is also set apart.
        if (i > 0 && !p.back().isSpace() && p.back().unicode() < 0x80)
            p += QLatin1Char(' ');
        QString s = sentence(rng);
        if (rng.chance(15))
            s += QStringLiteral(" **%1**").arg(text(rng.pick(kBoldWords)));
        p += s;
    }
    return p;
}

// Only the reference is made, no image file. A time of 1577836801345 and a draw of 7 give
// IMG_1577836801_007, then jpg in 70 % of cases and png otherwise.
QString pictureReference(Prng &rng, qint64 time)
{
    return QStringLiteral("![](assets:///image/IMG_%1_%2.%3)")
        .arg(time / 1000)
        .arg(rng.below(1000), 3, 10, QLatin1Char('0'))
        .arg(rng.chance(70) ? QStringLiteral("jpg") : QStringLiteral("png"));
}

// A body of a few hundred characters built from Markdown blocks.
QString body(Prng &rng, qint64 time)
{
    // 150 to 599 characters, as a floor and not a limit: the loop checks the length before each
    // block, so the last block may run past it.
    const int target = 150 + rng.below(450);
    QStringList blocks;
    int length = 0;
    auto add = [&](QString block) {
        // The size has to be read before the move below, which may leave the block empty.
        length += int(block.size());
        blocks << std::move(block);
    };
    if (rng.chance(40))
        add(QStringLiteral("## ") + text(rng.pick(kHeadings)));
    // Ends because each kind of block adds at least its own marker or text to the length.
    while (length < target) {
        const int kind = rng.below(100);
        // The limits are cumulative: 60 % paragraphs, 15 % lists, 8 % headings, 7 % quotes, 5 %
        // links and 5 % pictures.
        if (kind < 60) {
            add(paragraph(rng));
        } else if (kind < 75) {
            QStringList items;
            const int count = 2 + rng.below(4);
            // Drawn once per list, so a list is all tasks or all plain bullets; whether a task is
            // ticked is drawn per item.
            const bool tasks = rng.chance(40);
            for (int i = 0; i < count; ++i)
                items << (tasks ? (rng.chance(50) ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] "))
                                : QStringLiteral("- ")) +
                             text(rng.pick(kListItems));
            // Single newlines keep the items in one block, while the blocks themselves are joined
            // with a blank line.
            add(items.join(QLatin1Char('\n')));
        } else if (kind < 83) {
            add(QStringLiteral("### ") + text(rng.pick(kHeadings)));
        } else if (kind < 90) {
            add(QStringLiteral("> ") + sentence(rng));
        } else if (kind < 95) {
            add(sentence(rng) + QLatin1Char(' ') + text(rng.pick(kLinks)));
        } else {
            add(pictureReference(rng, time));
        }
    }
    return blocks.join(QStringLiteral("\n\n"));
}

// 12 % of the notes get no title, the next 18 % a date and the remaining 70 % an entry from the
// pool.
QString title(Prng &rng, qint64 time)
{
    const int kind = rng.below(100);
    if (kind < 12)
        return {};
    if (kind < 30) {
        // Titles people type as dates, e.g. "2019年3月7日".
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(time, QTimeZone::utc());
        // The date is taken in UTC, so the machine's time zone cannot shift the day.
        return QStringLiteral("%1年%2月%3日").arg(t.date().year()).arg(t.date().month()).arg(t.date().day());
    }
    return text(rng.pick(kTitles));
}

} // namespace

namespace DiaryGenerator {

const std::vector<qint64> &categoryIds()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. generate() picks by index and needs at least one id here.
    static const std::vector<qint64> ids = {1420070400000, 1451606400123, 1483228800456, 1514764800789,
                                            1546300801012, 1577836801345};
    return ids;
}

std::vector<Note> generate(int count, quint64 seed)
{
    Prng rng(seed);
    std::vector<Note> notes;
    // A negative count cast straight to size_t would ask for an enormous reserve; here it becomes
    // zero, the loop does not run and the result is empty.
    notes.reserve(size_t(qMax(count, 0)));
    const qint64 start = kEndMs - kSpanMs;
    qint64 lastId = 0;
    for (int i = 0; i < count; ++i) {
        // Even spread with jitter: written in order, about one entry a day at 1k notes a decade.
        const qint64 slot = kSpanMs / qMax(count, 1);
        // Each note falls somewhere inside its own slot, so notes stay in order and before kEndMs.
        // With 10,000 notes a slot is 31,557,600 ms, nearly nine hours.
        const qint64 written = start + slot * i + rng.below64(qMax<qint64>(slot, 1));
        Note n{Note::Blank{}};
        // Ids are creation times; two notes of one millisecond still get distinct ids.
        n.id = qMax(written, lastId + 1);
        lastId = n.id;
        // Some entries are dated back to the day they tell about.
        n.time = rng.chance(8) ? n.id - rng.below64(30LL * 24 * 3600 * 1000) : n.id;
        // Uses n.time and not the id, so a title written as a date names the back-dated day.
        n.title = title(rng, n.time);
        n.content = body(rng, n.time);
        n.categoryId = rng.chance(30) ? categoryIds()[size_t(rng.below(int(categoryIds().size())))] : -1;
        // Code and level come from one row; drawing them separately could give pairs the table
        // does not have.
        const Weather &w = rng.pick(kWeathers);
        n.weather = w.code;
        n.weatherLevel = w.level;
        n.location = rng.chance(45) ? text(rng.pick(kLocations)) : QString();
        n.isRemove = rng.chance(5) ? 1 : 0;
        const Mood &m = rng.pick(kMoods);
        n.mood = text(m.key);
        n.moodLevel = text(m.level);
        n.contentType = 2;
        notes.push_back(std::move(n));
    }
    return notes;
}

} // namespace DiaryGenerator
