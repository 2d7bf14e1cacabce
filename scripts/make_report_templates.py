#!/usr/bin/env python3
"""Writes the default print templates resources/report/*.fr3, one per print kind.

    python3 scripts/make_report_templates.py [output folder]

The files are plain FastReport-style XML and may as well be edited by hand or in the program's designer;
running this again overwrites them. Templates address fields by the aliases of the data the program binds
("dbs": list rows or bill lines, "dbt": the header record of a printed bill), so those texts must match
the alias lists in src/core/printing/print_aliases.cpp and the captions of the grid keys exactly.
Fields without an alias (the bill number of a line list: StockID, SaleID, ...) go by their field name,
which works under either alias source. The build copies the folder into the program folder's report/.
"""
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'resources', 'report')

MM = 96 / 25.4
SONG = '宋体'
HEI = '黑体'
GREY_FILL = 15395562      # $00EAEAEA
LIGHT_FILL = 16250871     # $00F7F7F7
GREY_TEXT = 6316128       # $00606060
LINE = 0                  # black
HAIR = 0.5                # frame width of the grid, 96-dpi pixels (about 0.13 mm)


def num(v):
    s = ('%.2f' % v).rstrip('0').rstrip('.')
    return s if s else '0'


def esc(text):
    out = []
    for ch in text:
        if ch == '&':
            out.append('&#38;')
        elif ch == '<':
            out.append('&#60;')
        elif ch == '>':
            out.append('&#62;')
        elif ch == '"':
            out.append('&#34;')
        elif ch == '\r':
            out.append('&#13;')
        elif ch == '\n':
            out.append('&#10;')
        else:
            out.append(ch)
    return ''.join(out)


def attrs(pairs):
    return ' '.join('%s="%s"' % (k, esc(v if isinstance(v, str) else num(v))) for k, v in pairs if v is not None)


class Memo:
    def __init__(self, name, left, top, width, height, text, font=SONG, size=-12, bold=False,
                 halign=None, valign='vaCenter', frame=None, fill=None, fmt=None, stretch=None,
                 color=0, wrap=True, frame_width=HAIR, gap=None):
        self.__dict__.update(locals())
        del self.__dict__['self']

    def xml(self, indent):
        kind, fstr = (None, None)
        if self.fmt:
            kind, fstr = self.fmt
        pairs = [('Name', self.name), ('Left', self.left), ('Top', self.top), ('Width', self.width),
                 ('Height', self.height), ('StretchMode', self.stretch),
                 ('DisplayFormat.Kind', kind), ('DisplayFormat.FormatStr', fstr)]
        if self.frame:
            pairs += [('Frame.Typ', str(self.frame)), ('Frame.Width', self.frame_width)]
        if self.fill is not None:
            pairs.append(('Fill.BackColor', str(self.fill)))
        pairs += [('GapX', self.gap), ('HAlign', self.halign), ('VAlign', self.valign),
                  ('WordWrap', None if self.wrap else 'False'),
                  ('Font.Charset', '134'), ('Font.Color', str(self.color)), ('Font.Height', str(self.size)),
                  ('Font.Name', self.font), ('Font.Style', '1' if self.bold else '0'),
                  ('ParentFont', 'False'), ('Text', self.text)]
        return indent + '<TfrxMemoView %s/>' % attrs(pairs)


class Line:
    def __init__(self, name, left, top, width, color=LINE, width_px=1, style=None):
        self.__dict__.update(locals())
        del self.__dict__['self']

    def xml(self, indent):
        pairs = [('Name', self.name), ('Left', self.left), ('Top', self.top), ('Width', self.width),
                 ('Height', 0), ('Frame.Color', str(self.color)), ('Frame.Style', self.style),
                 ('Frame.Typ', '4'), ('Frame.Width', self.width_px)]
        return indent + '<TfrxLineView %s/>' % attrs(pairs)


class Band:
    def __init__(self, cls, name, height, objects, **props):
        self.cls, self.name, self.height, self.objects, self.props = cls, name, height, objects, props

    def xml(self, top, width, indent):
        pairs = [('Name', self.name), ('Left', 0), ('Top', top), ('Width', width), ('Height', self.height)]
        pairs += list(self.props.items())
        lines = [indent + '<%s %s>' % (self.cls, attrs(pairs))]
        lines += [o.xml(indent + '  ') for o in self.objects]
        lines.append(indent + '</%s>' % self.cls)
        return lines


def report(bands, datasets, landscape=False):
    pw, ph = (297, 210) if landscape else (210, 297)
    width = round((pw - 20) * MM, 2)
    page = [('Name', 'Page1'), ('PaperWidth', pw), ('PaperHeight', ph), ('PaperSize', '9')]
    if landscape:
        page.append(('Orientation', 'poLandscape'))
    page += [('LeftMargin', 10), ('RightMargin', 10), ('TopMargin', 10), ('BottomMargin', 10)]
    out = ['<?xml version="1.0" encoding="utf-8" standalone="no"?>',
           '<TfrxReport Version="6.9.3" ScriptLanguage="PascalScript" '
           'ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">',
           '  <Datasets>']
    out += ['    <item DataSet="%s" DataSetName="%s"/>' % (d, d) for d in datasets]
    out.append('  </Datasets>')
    out.append('  <TfrxReportPage %s>' % attrs(page))
    top = 20
    for b in bands:
        out += b.xml(top, width, '    ')
        top += b.height + 20
    out.append('  </TfrxReportPage>')
    out.append('</TfrxReport>')
    return '\n'.join(out) + '\n'


def field(ds, alias):
    return '[%s."%s"]' % (ds, alias)


def ref(ds, alias):
    return '<%s."%s">' % (ds, alias)


QTY = ('fkNumeric', '#,##0.##')
MONEY = ('fkNumeric', '%2.2n')
DATE = ('fkDateTime', 'yyyy-mm-dd')


# A column of a grid: caption, width (None: takes the rest), cell text, kind, total.
class Col:
    def __init__(self, caption, width, text, kind='text', total=None):
        self.caption, self.width, self.text, self.kind, self.total = caption, width, text, kind, total


def layout(cols, width):
    fixed = sum(c.width for c in cols if c.width is not None)
    flex = [c for c in cols if c.width is None]
    for c in flex:
        c.width = round((width - fixed) / len(flex), 2)
    x = 0
    for c in cols:
        c.left = round(x, 2)
        x += c.width


def cell_align(kind):
    return {'qty': 'haRight', 'money': 'haRight', 'center': 'haCenter', 'date': 'haCenter'}.get(kind)


def cell_format(kind):
    return {'qty': QTY, 'money': MONEY, 'date': DATE}.get(kind)


def grid_bands(cols, ds, width, header_height=26, row_height=22, size=-12, count_label=None,
               total_fill=LIGHT_FILL):
    """Column header, data rows and a total row over `cols`."""
    layout(cols, width)
    header = [Memo('H%d' % i, c.left, 0, c.width, header_height, c.caption, font=HEI, size=size, bold=True,
                   halign='haCenter', frame=15, fill=GREY_FILL) for i, c in enumerate(cols)]
    data = []
    for i, c in enumerate(cols):
        data.append(Memo('D%d' % i, c.left, 0, c.width, row_height, c.text, size=size,
                         halign=cell_align(c.kind), frame=15, fmt=cell_format(c.kind), stretch='smMaxHeight',
                         gap=4))
    # The total row: a label over the columns left of the first total, then the totals.
    first_total = next(i for i, c in enumerate(cols) if c.total) if any(c.total for c in cols) else len(cols)
    footer = []
    label_width = sum(c.width for c in cols[:first_total])
    footer.append(Memo('SumLabel', 0, 0, label_width, row_height + 2, count_label, font=HEI, size=size, bold=True,
                       halign='haCenter', frame=15, fill=total_fill))
    for i, c in enumerate(cols[first_total:], start=first_total):
        text = (c.total or '').strip()
        footer.append(Memo('S%d' % i, c.left, 0, c.width, row_height + 2, text, font=SONG, size=size, bold=True,
                           halign=cell_align(c.kind), frame=15, fill=total_fill,
                           fmt=cell_format(c.kind) if text else None, gap=4))
    return (Band('TfrxHeader', 'Header1', header_height, header, ReprintOnNewPage='True'),
            Band('TfrxMasterData', 'MasterData1', row_height, data, Stretched='True', DataSet=ds,
                 DataSetName=ds),
            Band('TfrxFooter', 'Footer1', row_height + 2, footer))


def sum_of(ds, alias):
    return '[SUM(%s,MasterData1)]' % ref(ds, alias)


def page_footer(width, with_time):
    objs = [Line('FooterLine', 0, 2, width, color=GREY_TEXT, width_px=HAIR),
            Memo('PageNo', width / 3, 6, width / 3, 18, '第 [Page#] 页 / 共 [TotalPages#] 页',
                 size=-12, halign='haCenter')]
    if with_time:
        objs.append(Memo('PrintTime', width * 2 / 3, 6, width / 3, 18,
                         '打印时间：[Now #dyyyy-mm-dd hh:nn]', size=-11, halign='haRight',
                         color=GREY_TEXT))
    return Band('TfrxPageFooter', 'PageFooter1', 26, objs)


def list_report(title, cols, count_label, landscape=False):
    width = round(((297 if landscape else 210) - 20) * MM, 2)
    title_band = Band('TfrxReportTitle', 'ReportTitle1', 66, [
        Memo('Title', 0, 0, width, 36, title, font=HEI, size=-24, bold=True, halign='haCenter'),
        Line('TitleLine', (width - 220) / 2, 38, 220, width_px=1, style='fsDouble'),
        Memo('PrintDate', width / 2, 44, width / 2, 20, '打印日期：[Date #dyyyy年m月d日]', size=-12,
             halign='haRight'),
    ])
    header, data, footer = grid_bands(cols, 'dbs', width, count_label=count_label)
    return report([title_band, header, data, footer, page_footer(width, False)], ['dbs'], landscape)


def seq():
    return Col('序号', 36, '[Line#]', 'center')


def lists():
    ds = 'dbs'
    f = lambda a: field(ds, a)
    out = {}
    out['depot.fr3'] = list_report('库存商品汇总表', [
        seq(), Col('商品编号', 86, f('商品编号')), Col('名称', None, f('名称')), Col('规格', 70, f('规格')),
        Col('颜色', 56, f('颜色'), 'center'), Col('单位', 40, f('单位'), 'center'),
        Col('库存数量', 70, f('库存数量'), 'qty', sum_of(ds, '库存数量')),
        Col('成本价', 76, f('成本价'), 'money', ' '),
        Col('总价', 92, f('总价'), 'money', sum_of(ds, '总价'))],
        '合计（共 [COUNT(MasterData1)] 条）')
    out['product.fr3'] = list_report('商品资料汇总表', [
        seq(), Col('商品编号', 80, f('商品编号')), Col('商品名称', 190, f('商品名称')),
        Col('商品类别', 120, f('商品类别')), Col('品牌', 80, f('品牌')), Col('规格', None, f('规格')),
        Col('颜色', None, f('颜色')), Col('单位', 40, f('单位'), 'center'), Col('单价', 76, f('单价'), 'money'),
        Col('市场价', 76, f('市场价'), 'money')],
        '合计：共 [COUNT(MasterData1)] 种商品', landscape=True)
    out['client.fr3'] = list_report('客户资料汇总表', [
        Col('序号', 32, '[Line#]', 'center'), Col('客户名称', 112, f('姓名')), Col('单位名称', 140, f('单位名称')),
        Col('手机', 84, f('手机')), Col('电话', 92, f('电话')), Col('QQ', 72, f('QQ')), Col('地址', None, f('地址'))],
        '合计：共 [COUNT(MasterData1)] 个客户')
    out['provide.fr3'] = list_report('供应商资料汇总表', [
        Col('序号', 32, '[Line#]', 'center'), Col('供应商', 170, f('供应商')), Col('联系人', 60, f('联系人')),
        Col('手机', 84, f('手机')), Col('电话', 92, f('电话')), Col('传真', 92, f('传真')), Col('地址', None, f('地址'))],
        '合计：共 [COUNT(MasterData1)] 个供应商')

    def bill_list(title, number, date, partner, due, paid, partner_alias, due_alias, paid_alias,
                  number_alias, date_alias):
        return list_report(title, [
            seq(), Col(number, 112, f(number_alias)), Col(date, 80, f(date_alias), 'date'),
            Col(partner, None, f(partner_alias)), Col('仓库', 76, f('仓库')), Col('经办人', 60, f('经办人')),
            Col(due, 96, f(due_alias), 'money', sum_of(ds, due_alias)),
            Col(paid, 96, f(paid_alias), 'money', sum_of(ds, paid_alias)),
            Col('审核', 44, '[%s #b否,是]' % ref(ds, '审核否'), 'center', ' '),
            Col('操作员', 60, f('操作员')), Col('原始单号', 100, f('原始单据号')), Col('备注', 116, f('备注'))],
            '合计（共 [COUNT(MasterData1)] 张单据）', landscape=True)

    out['stockbill.fr3'] = bill_list('采购单据汇总表', '进货单号', '进货日期', '供应商', '应付金额', '实付金额',
                                     '供应商', '应付金额', '实付金额', '进货单号', '进货日期')
    out['stockbillback.fr3'] = bill_list('采购退货单据汇总表', '退货单号', '退货日期', '供应商', '应退金额',
                                         '实退金额', '供应商', '应付金额', '实付金额', '进货单号', '进货日期')
    out['salebill.fr3'] = bill_list('销售单据汇总表', '出货单号', '出货日期', '客户', '应收金额', '实收金额',
                                    '客户', '应收金额', '实收金额', '出货单号', '出货日期')
    out['salebillback.fr3'] = bill_list('客户退货单据汇总表', '退货单号', '退货日期', '客户', '应退金额',
                                        '实退金额', '客户', '应收金额', '实收金额', '出货单号', '出货日期')

    def line_list(title, date, number, partner, number_field, date_alias, partner_alias):
        return list_report(title, [
            seq(), Col(date, 76, f(date_alias), 'date'), Col(number, 108, '[%s."%s"]' % (ds, number_field)),
            Col(partner, 164, f(partner_alias)), Col('商品编号', 70, f('商品编号')),
            Col('商品名称', None, f('商品名称')), Col('规格', 56, f('规格')), Col('颜色', 50, f('颜色'), 'center'),
            Col('单位', 36, f('单位'), 'center'),
            Col('数量', 56, f('数量'), 'qty', sum_of(ds, '数量')),
            Col('单价', 72, f('单价'), 'money', ' '),
            Col('总价', 86, f('总价'), 'money', sum_of(ds, '总价')),
            Col('仓库', 70, f('仓库'))],
            '合计（共 [COUNT(MasterData1)] 条）', landscape=True)

    out['stockprod.fr3'] = line_list('采购商品明细表', '进货日期', '进货单号', '供应商', 'StockID', '进货日期', '供应商')
    out['stockprodback.fr3'] = line_list('采购退货商品明细表', '退货日期', '退货单号', '供应商', 'StockBackID',
                                         '进货日期', '供应商')
    out['saleprod.fr3'] = line_list('销售商品明细表', '出货日期', '出货单号', '客户', 'SaleID', '出货日期', '客户')
    out['saleprodback.fr3'] = line_list('客户退货商品明细表', '退货日期', '退货单号', '客户', 'SaleBackID',
                                        '出货日期', '客户')
    return out


def bill(title, sale, labels):
    """A bill: the header record (dbt) at the top of every page, the lines (dbs) in a grid."""
    width = round(190 * MM, 2)
    t = lambda a: field('dbt', a)
    number, date, due, paid = ('出货单号', '出货日期', '应收金额', '实收金额') if sale else \
        ('进货单号', '进货日期', '应付金额', '实付金额')
    partner = '客户' if sale else '供应商'
    third = round(width / 3, 2)
    size = -13
    row = lambda name, left, top, w, text, halign=None: Memo(name, left, top, w, 22, text, size=size,
                                                              halign=halign)
    head = [
        Memo('Title', 0, 0, width, 38, title, font=HEI, size=-26, bold=True, halign='haCenter'),
        Line('TitleLine', (width - 200) / 2, 40, 200, width_px=1, style='fsDouble'),
        row('Partner', 0, 52, third * 2, labels['partner'] + t(partner)),
        row('BillNo', third * 2, 52, width - third * 2, '单号：' + t(number)),
        row('BillDate', 0, 74, third, labels['date'] + '[%s #dyyyy-mm-dd]' % ref('dbt', date)),
        row('Depot', third, 74, third, labels['depot'] + t('仓库')),
        # Operator carries the employee chosen in the bill's "经办人：" box (Employee is the operator).
        row('Employee', third * 2, 74, width - third * 2, '经办人：' + t('操作员')),
    ]
    if sale:
        head += [row('Tel', 0, 96, third, '联系电话：' + t('客户电话')),
                 row('Address', third, 96, width - third, '客户地址：' + t('客户地址'))]
    else:
        head += [row('PartnerBillNo', 0, 96, width, '原始单号：' + t('原始单据号'))]
    page_header = Band('TfrxPageHeader', 'PageHeader1', 124, head)

    ds = 'dbs'
    f = lambda a: field(ds, a)
    cols = [seq(), Col('商品编号', 84, f('商品编号')), Col('商品名称', None, f('商品名称')),
            Col('规格', 66, f('规格')), Col('颜色', 52, f('颜色'), 'center'), Col('单位', 40, f('单位'), 'center'),
            Col('数量', 64, f('数量'), 'qty', sum_of(ds, '数量')),
            Col('单价', 76, f('单价'), 'money', ' '),
            Col('金额', 96, f('总价'), 'money', sum_of(ds, '总价'))]
    header, data, footer = grid_bands(cols, ds, width, header_height=28, row_height=24, size=size,
                                      count_label='合    计')
    # Below the total: the amount due in words and in figures, then the remark and the amount paid.
    by = {c.caption: c for c in cols}
    price = by['单价']
    money_left = by['金额'].left
    words_left = by['商品编号'].left
    h = 26
    label = lambda name, left, top, w, text: Memo(name, left, top, w, h, text, font=HEI, size=size, bold=True,
                                                   halign='haCenter', frame=15, fill=GREY_FILL)
    value = lambda name, left, top, w, text, halign=None, fmt=None: Memo(
        name, left, top, w, h, text, size=size, halign=halign, frame=15, fmt=fmt, gap=4)
    extra = [
        label('WordsLabel', 0, h, words_left + by['商品编号'].width, '大写金额'),
        value('Words', by['商品名称'].left, h, price.left - by['商品名称'].left, t('大写金额')),
        label('DueLabel', price.left, h, price.width, labels['due']),
        value('Due', money_left, h, width - money_left, '[%s]' % ref('dbt', due), 'haRight', ('fkNumeric', '%2.2m')),
        label('RemarkLabel', 0, 2 * h, words_left + by['商品编号'].width, '备    注'),
        value('Remark', by['商品名称'].left, 2 * h, price.left - by['商品名称'].left, t('备注')),
        label('PaidLabel', price.left, 2 * h, price.width, labels['paid']),
        value('Paid', money_left, 2 * h, width - money_left, '[%s]' % ref('dbt', paid), 'haRight',
              ('fkNumeric', '%2.2m')),
    ]
    # The total row of grid_bands is h - 2 high; align it to the rows below.
    for o in footer.objects:
        o.height = h
    footer.objects += extra
    footer.height = 3 * h
    q = round(width / 4, 2)
    sign = []
    for i, (name, caption, text) in enumerate([('Maker', '制单：', t('经办人')), ('Checker', '审核：', t('审核人')),
                                                ('Keeper', '仓管：', ''), ('Receiver', labels['sign'], '')]):
        label_width = 14 * len(caption) + 4
        sign.append(Memo(name + 'Label', i * q, 16, label_width, 22, caption, size=size))
        sign.append(Memo(name, i * q + label_width, 16, q - label_width - 16, 22, text, size=size, halign='haCenter',
                         frame=8))
    summary = Band('TfrxReportSummary', 'ReportSummary1', 44, sign)
    return report([page_header, header, data, footer, summary, page_footer(width, True)], ['dbs', 'dbt'])


def bills():
    sale = dict(partner='客户名称：', date='销售日期：', depot='出货仓库：', due='应收金额', paid='实收金额',
                sign='客户签收：')
    saleback = dict(partner='客户名称：', date='退货日期：', depot='退货仓库：', due='应退金额', paid='实退金额',
                    sign='客户签字：')
    stock = dict(partner='供应商名称：', date='入库日期：', depot='进货仓库：', due='应付金额', paid='实付金额',
                 sign='送货人：')
    stockback = dict(partner='供应商名称：', date='退货日期：', depot='退货仓库：', due='应退金额', paid='实退金额',
                     sign='供应商签收：')
    return {
        'sale.fr3': bill('销售出库单', True, sale),
        'saleback.fr3': bill('客户退货单', True, saleback),
        'stock.fr3': bill('采购入库单', False, stock),
        'stockback.fr3': bill('采购退货单', False, stockback),
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {}
    files.update(lists())
    files.update(bills())
    for name, text in sorted(files.items()):
        with open(os.path.join(OUT, name), 'w', encoding='utf-8', newline='\n') as fh:
            fh.write(text)
    print('wrote %d templates to %s' % (len(files), OUT))


if __name__ == '__main__':
    main()
