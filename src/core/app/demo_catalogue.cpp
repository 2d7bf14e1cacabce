/*
 * Supplies the raw material of a demo book: the seeded dice, a fixed catalogue of five top
 * categories with their leaves, and generators for people, mobile and QQ numbers, local and
 * supplier addresses, and trade names. Each generator takes the caller's DemoDice and draws from
 * it in a fixed sequence within the call, so calling them in a fixed order gives the same results
 * for the same seed. Word lists are kept as '|'-separated literals and split into QStringLists,
 * most of them only once, into function-local statics. The catalogue is built on first use and
 * then shared read-only.
 */
#include "demo_catalogue.h"

#include <iterator>

namespace quorlin {

namespace {

// Splits on '|' and keeps empty parts, so an empty text gives a list with one empty item, not an
// empty list.
QStringList items(const char *text)
{
    return QString::fromUtf8(text).split(u'|');
}

// The list fields are split on '|', but specs stay one string whose parts are separated by
// backslashes (written "\\" in the literals), the form products keep. Price bounds and weight are
// copied unchanged.
DemoLeaf leaf(const char *caption, const char *stems, const char *modifiers, const char *specs,
              const char *colours, const char *unit, const char *brands, int priceLow, int priceHigh,
              int weight)
{
    return {QString::fromUtf8(caption),
            items(stems),
            items(modifiers),
            QString::fromUtf8(specs),
            items(colours),
            QString::fromUtf8(unit),
            items(brands),
            priceLow,
            priceHigh,
            weight};
}

// One city a local place can lie in: districts is a '|'-list, and post is a six-digit code whose
// first four digits RandomLocalPlace keeps.
struct City
{
    const char *name;
    const char *districts;
    const char *areaCode;
    const char *post;
};

// The business sits in Hangzhou; its clients come from around the province.
const City kLocalCities[] = {
    {"杭州市", "西湖区|上城区|拱墅区|滨江区|萧山区|余杭区|临平区|钱塘区", "0571", "310000"},
    {"杭州市", "西湖区|上城区|拱墅区|滨江区", "0571", "310000"},
    {"宁波市", "海曙区|鄞州区|江北区|北仑区", "0574", "315000"},
    {"绍兴市", "越城区|柯桥区|上虞区", "0575", "312000"},
    {"嘉兴市", "南湖区|秀洲区|桐乡市", "0573", "314000"},
    {"湖州市", "吴兴区|南浔区|长兴县", "0572", "313000"},
    {"金华市", "婺城区|金东区|义乌市|东阳市", "0579", "321000"},
    {"温州市", "鹿城区|龙湾区|瓯海区|瑞安市", "0577", "325000"},
    {"台州市", "椒江区|黄岩区|路桥区|温岭市", "0576", "318000"},
};

// kStreets and kEstates feed RandomLocalPlace, and kIndustrialStreets feeds RandomSupplierPlace.
const char kStreets[] =
    "文三路|莫干山路|延安路|解放路|庆春路|凤起路|天目山路|江南大道|建国北路|湖墅南路|中山北路|"
    "人民路|解放东路|新华路|环城西路|学院路|体育场路|滨盛路|市心中路|南大街|江滨路|世纪大道|"
    "青年路|东风路|胜利路|和平路";
const char kEstates[] =
    "金色家园|阳光花园|翠苑|紫金港小区|城市之星|锦绣江南|绿城桂花园|东方名苑|和家园|枫桥人家";
const char kIndustrialStreets[] =
    "工业大道|兴业路|创业路|科技园路|商贸城路|建设路|新城大道|物流园路|南环路|环城北路";

// The last three surnames have two characters and given names have one or two, so a full name runs
// from two to four characters.
const char kSurnames[] =
    "王|李|张|刘|陈|杨|黄|赵|吴|周|徐|孙|马|朱|胡|郭|何|高|林|罗|郑|梁|谢|宋|唐|许|韩|冯|邓|"
    "曹|彭|曾|肖|田|董|袁|潘|蒋|蔡|余|杜|叶|程|苏|魏|吕|丁|任|沈|姚|卢|姜|崔|钟|谭|陆|汪|范|"
    "金|石|廖|贾|夏|方|邹|孟|熊|秦|邱|江|尹|薛|段|雷|侯|龙|史|陶|黎|贺|顾|毛|郝|龚|邵|钱|严|"
    "欧阳|诸葛|司马";
const char kMaleNames[] =
    "伟|强|磊|军|勇|杰|涛|明|超|刚|平|辉|鹏|华|飞|鑫|波|斌|宇|浩|凯|健|俊|帆|建国|建华|志强|"
    "志明|国栋|海涛|文博|子轩|浩然|俊杰|宇航|明轩|振华|晓东|立新|永刚|家豪|晨阳|天佑|嘉诚";
const char kFemaleNames[] =
    "芳|娜|敏|静|丽|艳|娟|霞|秀英|桂英|玲|婷|雪|琳|颖|倩|洁|燕|萍|红|晓燕|海燕|丽娟|雅琴|"
    "欣怡|梓涵|雨萱|思琪|佳怡|诗涵|梦瑶|婉婷|慧敏|淑华|晓丽|春梅|亚楠|若曦";
const char kTradeNames[] =
    "锦绣|华美|恒信|永盛|鸿达|金鼎|瑞丰|嘉禾|新世纪|天成|汇通|宏远|众诚|佳美|正泰|联发|"
    "兴隆|盛源|同创|尚品|百合|万家|富源|和顺|顺达|美时|鼎盛|精诚|东升|远航";
// Three-digit prefixes, to which RandomMobile appends eight digits for an eleven-digit number.
const char kMobilePrefixes[] =
    "130|131|132|133|135|136|137|138|139|150|151|152|153|155|156|157|158|159|177|180|181|"
    "182|186|187|188|189|199";

// A house number from 1 to 388, followed by 号.
QString streetNumber(DemoDice &dice)
{
    return QStringLiteral("%1号").arg(dice.between(1, 388));
}

} // namespace

// The first digit is drawn from 1 to 9 and the rest from 0 to 9, so digits(8) always has eight
// characters and never starts with 0. An n of 0 or less still gives one digit.
QString DemoDice::digits(int n)
{
    QString text = QString::number(between(1, 9));
    for (int i = 1; i < n; ++i)
        text += QChar(u'0' + between(0, 9));
    return text;
}

// Draws four 32-bit words in the order a, b, c, d and prints them as upper-case hex groups of
// 8-4-4-4-12 inside braces. The masks fix the first hex digit of the third group at 4, and the top
// two bits of the fourth group at binary 10, so that group starts with 8, 9, A or B.
QString DemoDice::guid()
{
    const quint32 a = m_generator.generate();
    const quint32 b = (m_generator.generate() & 0xFFFF0FFFu) | 0x00004000u; // version 4
    const quint32 c = (m_generator.generate() & 0x3FFFFFFFu) | 0x80000000u; // RFC 4122 variant
    const quint32 d = m_generator.generate();
    const auto hex = [](quint32 value, int width) {
        return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0'));
    };
    return QStringLiteral("{%1-%2-%3-%4-%5%6}")
        .arg(hex(a, 8), hex(b >> 16, 4), hex(b & 0xFFFFu, 4), hex(c >> 16, 4), hex(c & 0xFFFFu, 4), hex(d, 8))
        .toUpper();
}

// The lambda runs once, when the static is first initialised, and every later call returns the
// same vector. The order of tops and leaves is fixed, so picks made by index stay reproducible for
// a seed. Within a leaf's stems, an entry with two colons carries its own unit and '\\'-separated
// spec list for that product only. Supplier places are 'place:area code:post code'.
const std::vector<DemoTop> &DemoCatalogue()
{
    static const std::vector<DemoTop> catalogue = [] {
        std::vector<DemoTop> tops;
        tops.push_back(
            {QStringLiteral("服装"),
             QStringLiteral("FZ"),
             QStringLiteral("服饰有限公司"),
             items("广州市白云区:020:510000|杭州市上城区:0571:310000|东莞市虎门镇:0769:523000|"
                   "宁波市鄞州区:0574:315000"),
             {leaf("男装",
                   "男士纯棉T恤|男士休闲衬衫|男士牛仔裤:条|男士夹克|男士羊毛衫|男士休闲裤:条|男士POLO衫|"
                   "男士连帽卫衣|男士羽绒服",
                   "经典|修身|宽松|商务|加绒|春季新款|秋冬款|简约", "S\\M\\L\\XL\\XXL",
                   "黑色|白色|灰色|藏青|卡其|军绿", "件", "逸品|北极星|凯帝|素朴", 35, 320, 4),
              leaf("女装",
                   "女士连衣裙:条|女士针织开衫|女士雪纺衬衫|女士半身裙:条|女士风衣|女士阔腿裤:条|女士卫衣|"
                   "女士羊绒大衣",
                   "法式|韩版|修身|宽松|通勤|碎花|春季新款|秋冬款", "S\\M\\L\\XL",
                   "黑色|白色|米色|粉色|酒红|雾蓝", "件", "木槿|森屿|优尚|素朴", 40, 480, 5),
              leaf("童装", "儿童卫衣|儿童运动套装:套|儿童羽绒服|儿童T恤|儿童牛仔裤:条|女童公主裙:条",
                   "卡通|加厚|纯棉|休闲|新款", "100\\110\\120\\130\\140\\150", "红色|蓝色|黄色|粉色|灰色",
                   "件", "小熊星|童趣|优尚", 25, 220, 2)}});
        tops.push_back(
            {QStringLiteral("鞋类"),
             QStringLiteral("XL"),
             QStringLiteral("鞋业有限公司"),
             items("温州市鹿城区:0577:325000|晋江市陈埭镇:0595:362200|广州市花都区:020:510800"),
             {leaf("运动鞋", "跑步鞋|板鞋|篮球鞋|训练鞋|徒步鞋", "轻便|透气|减震|防滑|新款",
                   "38\\39\\40\\41\\42\\43\\44", "白色|黑色|灰蓝|白绿", "双", "悦动|疾风|北极星", 80, 420, 2),
              leaf("皮鞋", "男士商务皮鞋|男士休闲皮鞋|女士单鞋|女士高跟鞋|切尔西靴",
                   "真皮|软底|尖头|方头|经典", "35\\36\\37\\38\\39\\40\\41\\42\\43", "黑色|棕色|米白", "双",
                   "凯帝|步云|木槿", 90, 480, 2),
              leaf("休闲鞋", "帆布鞋|乐福鞋|洞洞鞋|凉鞋|拖鞋", "百搭|厚底|轻便|夏季|经典",
                   "36\\37\\38\\39\\40\\41\\42\\43", "白色|黑色|米色|蓝色", "双", "步云|悦动|素朴", 20, 200,
                   2)}});
        tops.push_back(
            {QStringLiteral("箱包"),
             QStringLiteral("XB"),
             QStringLiteral("箱包有限公司"),
             items("保定市白沟新城:0312:074000|广州市白云区:020:510000|平湖市当湖街道:0573:314200"),
             {leaf("双肩包", "商务双肩包|学生书包|旅行背包|电脑背包", "防泼水|大容量|轻便|多功能", "均码",
                   "黑色|灰色|藏青|卡其", "个", "途远|行者|优尚", 45, 260, 1),
              leaf("拉杆箱", "万向轮拉杆箱|铝框拉杆箱|登机箱", "静音|PC材质|加厚|经典", "20寸\\24寸\\28寸",
                   "银色|黑色|玫瑰金|深蓝", "个", "途远|行者", 150, 680, 1),
              leaf("手提包", "女士手提包|斜挎包|托特包|长款钱包|男士手包", "真皮|简约|复古|大容量", "均码",
                   "黑色|棕色|米白|酒红", "个", "木槿|优尚|凯帝", 40, 380, 1)}});
        tops.push_back({QStringLiteral("家居"),
                        QStringLiteral("JJ"),
                        QStringLiteral("家居用品有限公司"),
                        items("义乌市稠城街道:0579:322000|南通市通州区:0513:226300|宁波市余姚市:0574:315400"),
                        {leaf("床品",
                              "纯棉四件套:套:1.5米床\\1.8米床\\2.0米床|蚕丝被:条:150x200cm\\200x230cm|"
                              "记忆棉枕头:只:标准款|夏凉被:条:150x200cm\\200x230cm|乳胶枕:只:标准款",
                              "全棉|加厚|亲肤|简约|北欧风", "1.5米床\\1.8米床", "米白|浅灰|蓝格|豆绿", "套",
                              "梦巢|素朴|暖居", 60, 600, 1),
                         leaf("收纳", "收纳箱|桌面收纳盒|衣物收纳袋|鞋盒", "透明|可折叠|加厚|带盖",
                              "小号\\中号\\大号", "白色|灰色|透明", "个", "暖居|整理家", 8, 80, 1),
                         leaf("厨具",
                              "不粘炒锅:口:28cm\\32cm|保温杯:个:350ml\\500ml|陶瓷餐具套装:套:4人份\\6人份|"
                              "菜刀:把:切片刀\\斩骨刀|砧板:块:小号\\大号",
                              "家用|加厚|不锈钢|日式", "小号\\大号", "黑色|白色|红色|银色", "个",
                              "暖居|厨艺家", 15, 260, 1)}});
        tops.push_back(
            {QStringLiteral("数码配件"),
             QStringLiteral("SM"),
             QStringLiteral("电子科技有限公司"),
             items("深圳市宝安区:0755:518100|深圳市龙华区:0755:518100|东莞市长安镇:0769:523850"),
             {leaf("数据线", "Type-C快充数据线|苹果Lightning数据线|三合一数据线", "编织|快充|弯头|加长",
                   "1m\\1.5m\\2m", "白色|黑色", "条", "迅联|极客|酷电", 5, 35, 1),
              leaf("充电器",
                   "20W快充充电头:个:单口\\双口|65W氮化镓充电器:个:单口\\双口|"
                   "移动电源:个:10000mAh\\20000mAh",
                   "小巧|快充|便携", "单口\\双口", "白色|黑色", "个", "迅联|酷电|极客", 25, 150, 1),
              leaf("耳机", "蓝牙耳机|有线耳机|头戴式耳机|运动耳机", "降噪|入耳式|低延迟|长续航",
                   "标准版\\升级版", "白色|黑色|蓝色", "副", "声动|极客|酷电", 20, 380, 1),
              leaf("手机壳", "手机壳|钢化膜:张", "防摔|磁吸|超薄|液态硅胶",
                   "iPhone 15\\iPhone 15 Pro\\华为Mate 60\\小米14\\OPPO Reno11", "透明|黑色|磨砂蓝|粉色",
                   "个", "极客|酷电", 3, 40, 1)}});
        return tops;
    }();
    return catalogue;
}

DemoPerson RandomPerson(DemoDice &dice)
{
    static const QStringList surnames = items(kSurnames);
    static const QStringList male = items(kMaleNames);
    static const QStringList female = items(kFemaleNames);
    // Sex is drawn before the surname, and both are drawn before the given name, so each person
    // costs the same three draws in the same order.
    const bool isMale = dice.chance(0.5);
    const QString surname = dice.pick(surnames);
    return {surname + dice.pick(isMale ? male : female),
            isMale ? QStringLiteral("男") : QStringLiteral("女")};
}

QString RandomMobile(DemoDice &dice)
{
    static const QStringList prefixes = items(kMobilePrefixes);
    QString number = dice.pick(prefixes);
    for (int i = 0; i < 8; ++i)
        number += QChar(u'0' + dice.between(0, 9));
    return number;
}

// Between 6 and 10 digits, the first not 0, so the number lies from 100000 to 9999999999.
QString RandomQQ(DemoDice &dice)
{
    return dice.digits(dice.between(6, 10));
}

DemoPlace RandomLocalPlace(DemoDice &dice, bool home, bool sameCity)
{
    static const QStringList streets = items(kStreets);
    static const QStringList estates = items(kEstates);
    // With sameCity the first entry, the full Hangzhou district list, is used without a draw.
    // Otherwise one of the nine entries is drawn, and Hangzhou fills two of them.
    const City &city = kLocalCities[sameCity ? 0 : dice.between(0, int(std::size(kLocalCities)) - 1)];
    DemoPlace place;
    // The district list is split anew on each call.
    place.area = QString::fromUtf8(city.name) + dice.pick(items(city.districts));
    place.address = place.area + dice.pick(streets);
    place.address += streetNumber(dice);
    if (home) {
        // The chained arg calls draw in order: estate, building 1–28, unit 1–4, then floor 1–18
        // and door 1–4. Floor 12 and door 3 give flat 1203.
        place.address += QStringLiteral("%1%2幢%3单元%4室")
                             .arg(dice.pick(estates))
                             .arg(dice.between(1, 28))
                             .arg(dice.between(1, 4))
                             .arg(dice.between(1, 18) * 100 + dice.between(1, 4));
    }
    // The area code, a dash and eight digits with the first not 0, for example "0571-58234017".
    place.tel = QString::fromUtf8(city.areaCode) + u'-' + dice.digits(8);
    // Keeps the city's first four digits and adds two drawn ones padded with a zero: "310000" and
    // a draw of 7 give "310007".
    place.post = QString::fromUtf8(city.post).left(4) +
                 QStringLiteral("%1").arg(dice.between(0, 99), 2, 10, QLatin1Char('0'));
    return place;
}

DemoPlace RandomSupplierPlace(DemoDice &dice, const DemoTop &top)
{
    static const QStringList streets = items(kIndustrialStreets);
    // value() returns an empty string for a missing part, so a short entry gives empty fields
    // rather than failing.
    const QStringList parts = dice.pick(top.supplierPlaces).split(u':');
    DemoPlace place;
    place.area = parts.value(0);
    place.address = place.area + dice.pick(streets);
    place.address += streetNumber(dice);
    // A three-digit area code such as "020" takes eight digits and a four-digit one takes seven,
    // so both make eleven digits without the dash.
    place.tel = parts.value(1) + u'-' + dice.digits(parts.value(1).size() == 3 ? 8 : 7);
    // The supplier's post code is taken whole, with no random digits added.
    place.post = parts.value(2);
    return place;
}

QString RandomTradeName(DemoDice &dice)
{
    static const QStringList names = items(kTradeNames);
    return dice.pick(names);
}

} // namespace quorlin
