#!/usr/bin/env python3
"""Make the face that draws full-width digits and letters for Hexquill on Linux.

Run from the repository root, on Debian 12 with its fonts-noto-cjk,
fonts-ipafont-gothic and python3-fonttools:

    python3 resources/make_fullwidth_font.py

IPAPGothic, the face that stands in for the forms' "ＭＳ Ｐゴシック", draws
full-width digits and letters as narrow as ASCII ones: ４ looks like 4, though
only ASCII digits count. This face holds only the full-width digits and Latin
letters (U+FF10-FF19, U+FF21-FF3A, U+FF41-FF5A), taken from Noto Sans CJK JP,
one em wide, and the program names it before IPAPGothic, which draws
everything else. Qt takes a row's height, the room it keeps at a row's end
and the font's other figures from the first face of the list, so every one
of them is IPAPGothic's: the same units per em and the same vertical metrics
and extremes, with the outlines scaled to match. The output is the same
bytes on every run from the same fonts.
"""

import io
import math
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, 'fonts', 'hexquill-fullwidth-forms.ttf')
LICENCE = os.path.join(HERE, 'fonts', 'OFL.txt')

NOTO = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc'
NOTO_FAMILY = 'Noto Sans CJK JP'
IPA = '/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf'

FAMILY = 'Hexquill Full-Width Forms'
POSTSCRIPT_NAME = 'HexquillFullWidthForms-Regular'
CHARACTERS = [*range(0xFF10, 0xFF1A), *range(0xFF21, 0xFF3B), *range(0xFF41, 0xFF5B)]

FULL_WIDTH_OFFSET = 0xFEE0
# The full-width forms of the digits that count are at least this much wider
# than IPAPGothic's ASCII ones. One em is, but for Ｃ and Ｄ, whose ASCII forms
# are wide: those two get the room they lack on both sides of the glyph.
HEX_DIGITS = '0123456789ABCDEFabcdef'
LEAST_RATIO = 1.5
# Units to spare, so that Qt's rounding of both advances to 1/64 of a pixel
# never takes the ratio below that at any size.
ROUNDING_ROOM = 16

# How far, in units of the output's em, a quadratic outline may stray from
# the cubic one it replaces.
MAXIMUM_CURVE_ERROR = 1.0


def noto_japanese():
    for font in TTCollection(NOTO).fonts:
        if font['name'].getDebugName(1) == NOTO_FAMILY:
            return font
    raise SystemExit(f'{NOTO} holds no {NOTO_FAMILY}')


def quadratic_glyph(glyph_set, name, scale, shift):
    # CFF outlines run counter-clockwise, TrueType ones clockwise.
    pen = TTGlyphPen(None)
    glyph_set[name].draw(TransformPen(Cu2QuPen(pen, MAXIMUM_CURVE_ERROR, reverse_direction=True),
                                      (scale, 0, 0, scale, shift, 0)))
    return pen.glyph()


def main():
    noto = noto_japanese()
    ipa = TTFont(IPA)
    units_per_em = ipa['head'].unitsPerEm
    scale = units_per_em / noto['head'].unitsPerEm
    noto_cmap = noto.getBestCmap()
    noto_glyphs = noto.getGlyphSet()

    ipa_cmap = ipa.getBestCmap()
    names = ['.notdef'] + [f'uni{code:04X}' for code in CHARACTERS]
    glyphs = {'.notdef': TTGlyphPen(None).glyph()}
    advances = {'.notdef': units_per_em}
    for code, name in zip(CHARACTERS, names[1:]):
        source = noto_cmap[code]
        advance = round(noto['hmtx'][source][0] * scale)
        widened = 0
        if chr(code - FULL_WIDTH_OFFSET) in HEX_DIGITS:
            ascii_advance = ipa['hmtx'][ipa_cmap[code - FULL_WIDTH_OFFSET]][0]
            widened = max(0, math.ceil(ascii_advance * LEAST_RATIO) + ROUNDING_ROOM - advance)
        glyphs[name] = quadratic_glyph(noto_glyphs, source, scale, widened / 2)
        advances[name] = advance + widened

    builder = FontBuilder(units_per_em, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap(dict(zip(CHARACTERS, names[1:])))
    builder.setupGlyf(glyphs)
    glyf = builder.font['glyf']
    for name in names:
        glyf[name].recalcBounds(glyf)
    builder.setupHorizontalMetrics({name: (advances[name], getattr(glyf[name], 'xMin', 0)) for name in names})

    ipa_hhea = ipa['hhea']
    builder.setupHorizontalHeader(**{field: getattr(ipa_hhea, field) for field in (
        'ascent', 'descent', 'lineGap', 'caretSlopeRise', 'caretSlopeRun', 'caretOffset')})

    ipa_os2 = ipa['OS/2']
    builder.setupOS2(version=ipa_os2.version, **{field: getattr(ipa_os2, field) for field in (
        'xAvgCharWidth', 'usWeightClass', 'usWidthClass', 'fsSelection', 'sTypoAscender', 'sTypoDescender',
        'sTypoLineGap', 'usWinAscent', 'usWinDescent', 'sxHeight', 'sCapHeight', 'ySubscriptXSize',
        'ySubscriptYSize', 'ySubscriptXOffset', 'ySubscriptYOffset', 'ySuperscriptXSize', 'ySuperscriptYSize',
        'ySuperscriptXOffset', 'ySuperscriptYOffset', 'yStrikeoutSize', 'yStrikeoutPosition')},
        fsType=0, achVendID='    ', usFirstCharIndex=CHARACTERS[0], usLastCharIndex=CHARACTERS[-1],
        usDefaultChar=0, usBreakChar=0xFF10, usMaxContext=1,
        # Too few characters to serve any code page.
        ulCodePageRange1=0, ulCodePageRange2=0)
    builder.font['OS/2'].recalcUnicodeRanges(builder.font)

    ipa_post = ipa['post']
    builder.setupPost(keepGlyphNames=False, underlinePosition=ipa_post.underlinePosition,
                      underlineThickness=ipa_post.underlineThickness)

    noto_name = noto['name']
    with open(LICENCE, encoding='utf-8') as licence:
        licence_text = licence.read().strip()
    version = f'Version 1.000; from {NOTO_FAMILY} {noto_name.getDebugName(5)}'
    builder.setupNameTable({
        'copyright': noto_name.getDebugName(0),
        'familyName': FAMILY,
        'styleName': 'Regular',
        'uniqueFontIdentifier': f'{POSTSCRIPT_NAME}; {version}',
        'fullName': f'{FAMILY} Regular',
        'version': version,
        'psName': POSTSCRIPT_NAME,
        'licenseDescription': licence_text,
        'licenseInfoURL': 'https://openfontlicense.org',
    }, mac=False)
    builder.setupMaxp()

    # Dated as the face it comes from, so that the same fonts give the
    # same bytes.
    head = builder.font['head']
    head.created = head.modified = noto['head'].modified
    head.fontRevision = 1.0
    head.flags = ipa['head'].flags
    head.lowestRecPPEM = ipa['head'].lowestRecPPEM
    builder.font.recalcTimestamp = False
    compiled = io.BytesIO()
    builder.save(compiled)

    # Saved once more without the extremes worked out again from these
    # glyphs alone: the face's extremes are IPAPGothic's, as its metrics are.
    compiled.seek(0)
    font = TTFont(compiled, recalcBBoxes=False, recalcTimestamp=False)
    for field in ('advanceWidthMax', 'minLeftSideBearing', 'minRightSideBearing', 'xMaxExtent'):
        setattr(font['hhea'], field, getattr(ipa_hhea, field))
    font.save(OUTPUT)


if __name__ == '__main__':
    main()
