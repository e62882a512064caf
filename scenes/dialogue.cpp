/*
 * Holds the story lines as UTF-8 text, turns them all into fixed-size CP932 records on the first
 * request, and draws one of them on the back buffer. EventLine is the way in for both uses: it
 * makes the records if they are not there yet, checks the id and hands out a reference.
 * DrawEventLine takes its text from it, so drawing needs no separate setup call. The conversion
 * flag has no lock, so the first request must not be made from two threads at once.
 */
#include "scenes/dialogue.h"

#include <cstring>
#include <string>

#include "engine/graphics.h"
#include "engine/options.h"
#include "engine/text_font.h"
#include "platform/fixed_table.h"
#include "platform/sjis.h"
#include "platform/surface.h"
#include "platform/text_dc.h"

namespace {

// The lines as written; converted to CP932 once, on first use.
constexpr auto kDialogueText = FixedTable<const char*, kDialogueLineCount>({
    "　",
    // Event 0: the way into the castle (1-56).
    // clang-format off
    "遠い昔の話だ。", "北の山に、ひとつの城があった。", "城は長い間、誰も住まぬまま眠っていた。",
    "ある夜、城に灯がともった。", "村の者は誰も近づこうとしなかった。", "だが、ひとりだけ違った。",
    "「あの灯……気になるな」", "「行くなら、剣を忘れるなよ」", "「わかってる」",
    "夜明け前、門の前に立つ。", "門は音もなく開いた。", "「招かれている……のか？」",
    "中は冷たい風が吹いていた。", "壁に古い紋章が並んでいる。", "「この紋章、どこかで……」",
    "足音が奥へと響いていく。", "「誰かいるのか！」", "返事はない。",
    "階段の上に、影がひとつ。", "「待て！」", "影は奥へ消えた。", "「追うしかないか」",
    "広間には割れた鏡が残っていた。", "鏡の中で何かが笑った。", "「……気のせいだ」",
    "床に小さな本が落ちている。", "「古い言葉だ。読めるかな」", "『城の主は眠りを求める』",
    "「眠り？　どういう意味だ」", "遠くで鐘が鳴った。", "「ひとつ、ふたつ……」",
    "鐘は十二で止まった。", "「夜が深くなった」", "窓の外で雷が走る。",
    "「ここから先は本物だな」", "剣を抜き、息を整える。", "「よし、行こう」",
    "回廊の先に扉がある。", "扉には三つの鍵穴があった。", "「鍵がいるのか」",
    "「城のどこかにあるはずだ」", "どこからか声がした。", "『よく来た、旅の者よ』",
    "「誰だ！　姿を見せろ」", "『この城を出たくば、上を目指せ』", "『頂で待っている』",
    "声はそれきり途絶えた。", "「上か……」", "「望むところだ」",
    "胸の奥で何かが熱くなる。", "「必ずたどり着いてみせる」", "夜明けはまだ遠い。",
    "廊下の先に、かすかな光が見えた。", "「あそこからだな」",
    "旅が、始まる。", "城は静かに待っていた。",
    // Event 1: the first guardian (57-70).
    "重い扉が開いた。", "「ここは……」", "広間の中央に、巨大な影。", "『何者だ』",
    "「城の頂を目指す者だ」", "『ならば、ここを通すわけにはいかぬ』", "「話し合う気はなさそうだな」",
    "『我は門を守る者』", "『主の眠りを妨げる者は許さぬ』", "「眠りって、なんなんだ」",
    "『知る必要はない』", "影が武器を構えた。", "「来い！」", "戦いの時だ。",
    // Event 2: the guardian falls (71-73).
    "『見事だ……』", "『だが、主はもっと強い』", "「それでも行く」",
    // Event 3: the floor gives way (74-75).
    "「床が……！」", "足元が崩れ落ちた。",
    // Event 4: the second guardian (76-81).
    "炎の匂いがする。", "『よくぞここまで来た』", "「おまえも門番か」", "『そうだ。燃え尽きよ』",
    "「燃えるのはそっちだ」", "炎が広間を包んだ。",
    // Event 5: the second guardian falls (82-85).
    "『ぐ……まさか』", "『主よ、お許しを……』", "炎の向こうに階段が見える。", "「先を急ごう」",
    // Event 6: down again (86-87).
    "またしても床が割れる。", "「またか！」",
    // Event 7: the mirror hall (88-97).
    "鏡の広間だ。", "鏡の中に、もうひとりの自分。", "『おまえは誰だ』", "「それはこっちの台詞だ」",
    "『私はおまえの影』", "『おまえの迷いから生まれた』", "「迷ってなんかいない」",
    "『ならば証明してみせろ』", "影が剣を抜いた。", "「いいだろう」",
    // Event 8: the shadow fades (98-102).
    "『……強いな』", "『迷いはないようだ』", "影は光の粒になって消えた。", "「ありがとう」",
    "鏡の奥に、新しい道が開いた。",
    // Event 9: the mirror breaks (103-105).
    "鏡が一斉に割れた。", "「うわっ」", "破片とともに落ちていく。",
    // Event 10: the old knight (106-138).
    "古びた鎧の騎士がいる。", "『久しいな、人の子よ』", "「前にも誰か来たのか」",
    "『何人も来た。誰も戻らなかった』", "「そいつらはどうなった」", "『城の一部になった』",
    "「……なんてことだ」", "『おまえも同じ道を行くか』", "「行かない。頂へ行く」",
    "『頂には主がいる』", "『主はかつて、この国の王だった』", "「王？」",
    "『民を守るため、眠りを選んだ』", "『だが眠りは長すぎた』", "『夢が城を満たしている』",
    "「夢……それで、この影たちか」", "『そうだ』", "『主を起こせば、夢は終わる』",
    "『だが、主は目覚めを拒む』", "「なら、起こしてやる」", "『簡単ではないぞ』",
    "「わかってる」", "『ならば、我を越えてゆけ』", "「どうしても戦うのか」",
    "『それが騎士の務めだ』", "『我もまた、主の夢のひとつ』", "「……わかった」",
    "『手加減は無用』", "「もちろんだ」", "騎士が剣を掲げた。", "『参る！』",
    "「来い！」", "剣と剣がぶつかり合う。",
    // Event 11: the knight at rest (139-142).
    "『……見事』", "『主を、頼む』", "騎士は静かに崩れた。", "「約束する」",
    // Event 12: the tower (143-151).
    "塔の上は風が強い。", "空に大きな月がある。", "『ここまで来たか』", "「おまえが最後の門番か」",
    "『最後ではない。ひとつ手前だ』", "『主の間はこの先にある』", "「通してもらう」",
    "『力で示せ』", "月明かりの中、影が舞う。",
    // Event 13: the tower shakes (152-153).
    "塔が大きく揺れた。", "「崩れる！」",
    // Event 14: the throne (154-172).
    "玉座の間に着いた。", "玉座に、眠る王がいる。", "「これが主……」", "王の目がゆっくり開いた。",
    "『なぜ起こした』", "「夢が城を呑み込んでいる」", "『それでよい』", "『夢の中なら、誰も失われぬ』",
    "「違う！　みんな閉じ込められてるだけだ」", "『……』", "『ならば力で語れ』", "王が立ち上がった。",
    "玉座の間が震える。", "「これで終わらせる」", "『来るがよい、人の子よ』", "空気が張り詰める。",
    "「行くぞ！」", "最後の戦いが始まる。", "王の剣が光を放った。",
    // Event 15: morning (173-202).
    "王が膝をついた。", "『……強くなったな、この国の子は』", "「王様……」", "『長い夢だった』",
    "『もう、眠らなくてよいのだな』", "「ああ。朝が来る」", "王の体が光に包まれる。",
    "城のあちこちで、影が消えていく。", "騎士も、門番も、鏡の影も。", "みんな、光になっていく。",
    "『ありがとう』", "『民によろしく伝えてくれ』", "「……必ず」", "王は微笑んで消えた。",
    "城が静かになった。", "窓から光が差し込む。", "「朝だ……」", "長い夜が終わった。",
    "階段を下りていく。", "もう誰も邪魔をしない。", "門をくぐると、村が見えた。",
    "「ただいま」", "村の者たちが駆け寄ってくる。", "「城の灯が消えたぞ！」", "「何があったんだ」",
    "「話せば長くなる」", "「とにかく、もう大丈夫だ」", "空はどこまでも青い。",
    "城は朝日の中に立っていた。", "もう、眠る者はいない。",
    // Event 15's closing lines (203-204).
    "おわり", "ここまで遊んでくれてありがとう",
});
// clang-format on

std::array<DialogueLine, kDialogueLineCount> gDialogueLines{};
// Goes to true once and is not cleared again, so a reference handed out by EventLine keeps both
// its address and its text.
bool gDialogueConverted = false;

// Works through the whole table in one go, so the cost falls on the first line requested and later
// requests are plain lookups.
void ConvertLines() {
  for (int i = 0; i < kDialogueLineCount; ++i) {
    const std::string sjis = plat::Utf8ToSjis(kDialogueText[i]);
    // Copies at most 63 of the 64 bytes, which leaves room for the closing zero. A line of 20
    // full-width characters takes 40 bytes and leaves 24 zeros.
    const size_t n = sjis.size() < kDialogueLineBytes ? sjis.size() : kDialogueLineBytes - 1;
    // The copy below writes no terminator; this fill supplies it, along with the padding.
    gDialogueLines[i].fill('\0');
    std::memcpy(gDialogueLines[i].data(), sjis.data(), n);
  }
  // Set after the loop, when each record has its text.
  gDialogueConverted = true;
}

}  // namespace

const DialogueLine& EventLine(int id) {
  // Has to come before the lookup: until the conversion has run the records hold only zeros and
  // would read as empty strings.
  if (!gDialogueConverted) ConvertLines();
  if (id < 0 || id >= kDialogueLineCount) id = 0;
  return gDialogueLines[id];
}

// Opens a device context on the back buffer, sets the font, colour and alignment afresh, and
// writes one line. It relies on no state left by an earlier text routine.
void DrawEventLine(int id) {
  if (!gBackBuffer) return;
  plat::TextDC* dc = gBackBuffer->GetDC();
  // No context was obtained, so there is nothing to release. From here on the function has a
  // single exit, and a new early return would have to release the context too.
  if (!dc) return;
  // EventLine corrects only its own copy of the id. The height below still uses the caller's
  // value, so an id of 300 puts the blank line at the middle.
  const DialogueLine& line = EventLine(id);
  dc->SelectObject(gTextFont);
  dc->SetTextColor(0xFFFFFF);
  dc->SetBkMode(plat::kTransparent);
  // Makes x the middle of the text and y its top edge, which is why half the screen width is
  // passed below without measuring the line.
  dc->SetTextAlign(plat::kTaCenter | plat::kTaTop);
  // Multiplies before dividing, since 28 / 30 alone is 0 in integers. At a height of 480 an
  // ordinary line starts at 448 and a closing line at 240.
  const int y = id >= kClosingLineFirst ? gScreenHeight * 15 / 30 : gScreenHeight * 28 / 30;
  // The length stops at the first zero, so the padding of the record isn't sent to the screen as
  // characters.
  dc->TextOut(gScreenWidth / 2, y, std::string_view(line.data(), std::strlen(line.data())));
  gBackBuffer->ReleaseDC(dc);
}
