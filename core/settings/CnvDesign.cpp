/*
 * Copies the nine values of kCnvDesign onto a converter, one setter each, with the page values
 * first and the font's name, height and colour last.
 */
#include "core/settings/CnvDesign.h"

#include "core/render/Txt2Bmp.h"

void ApplyCnvDesign(TTxt2Bmp& cnv) {
    cnv.SetWidth(kCnvDesign.width);
    cnv.SetHeight(kCnvDesign.height);
    cnv.SetLetterSpace(kCnvDesign.letterSpace);
    cnv.SetLineSpace(kCnvDesign.lineSpace);
    cnv.SetWhollyWords(kCnvDesign.whollyWords);
    cnv.SetColor(kCnvDesign.color);
    cnv.Font().SetName(kCnvDesign.fontName);
    cnv.Font().SetHeight(kCnvDesign.fontHeight);
    cnv.Font().SetColor(kCnvDesign.fontColor);
}
