// Generated from the battery-pack model's description by the model generator; change
// the generator, not this file.

// The per-state partial evaluations of the battery-pack model and their dispatcher. A member
// repeats, in the full evaluation's order, exactly the statements that depend on its state
// (the closure over what each statement reads and writes, starting from the state's
// variable); the dispatcher keeps the variable array around it, so that a Jacobian column
// costs a fraction of a full evaluation and leaves no trace but the derivatives.
#include "model/generated/model_state_functions.h"

#include <cstring>

#include "model/api/model_symbols.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"

// Offsets into ModelStateStatementList, one per state plus a closing one: state k owns the entries
// from ModelStateStatementStart[k] up to, but not including, ModelStateStatementStart[k + 1]. The
// values rise strictly, so no state's group is empty. They start at 0 and end at 2099, which
// equals kModelStateStatementCount, so the last group closes at the end of the list. For example,
// state 13 owns entries 147 to 175, 29 of them: the 12 calls and 17 equations its group comment
// counts. The members below take their offset and count as literals rather than reading this
// table, so any edit to the list must keep both in step.
const int16_t ModelStateStatementStart[kModelStateCount + 1] = {
    0, 8, 22, 33, 44, 59, 70, 81, 97, 108, 119, 135,
    143, 147, 176, 239, 241, 243, 245, 431, 433, 435, 633, 635,
    637, 847, 849, 851, 1073, 1075, 1077, 1311, 1313, 1315, 1561, 1563,
    1565, 1823, 1825, 1827, 2097, 2099,
};

// Indices into ModelStatements, grouped by state in state order, each group ascending;
// RunStateStatements runs a group in exactly that order. Each group's comment names the variable
// its member overwrites with y[index] and splits the group's length into calls and equations:
// state 0 has 4 and 4, eight entries. One statement can belong to many groups, as 538 to 540 do
// for states 4, 7, 10 and 13. Some groups are identical, such as those of states 15 and 16.
// Nothing checks a value before it is used as an index, so each must name an existing statement.
const int16_t ModelStateStatementList[kModelStateStatementCount] = {
    // state 0, variable 267: 4 calls, 4 equations
    472, 473, 474, 513, 541, 542, 564, 565,
    // state 1, variable 284: 7 calls, 7 equations
    475, 476, 477, 521, 522, 539, 540, 541, 542, 543, 544, 564, 565, 566,
    // state 2, variable 299: 6 calls, 5 equations
    478, 479, 480, 514, 543, 544, 545, 546, 565, 566, 567,
    // state 3, variable 314: 6 calls, 5 equations
    481, 482, 483, 515, 545, 546, 547, 548, 566, 567, 568,
    // state 4, variable 329: 7 calls, 8 equations
    484, 485, 486, 530, 531, 538, 539, 540, 547, 548, 549, 550, 567, 568,
    569,
    // state 5, variable 344: 6 calls, 5 equations
    487, 488, 489, 516, 549, 550, 551, 552, 568, 569, 570,
    // state 6, variable 359: 6 calls, 5 equations
    490, 491, 492, 517, 551, 552, 553, 554, 569, 570, 571,
    // state 7, variable 374: 7 calls, 9 equations
    493, 494, 495, 532, 533, 536, 538, 539, 540, 553, 554, 555, 556, 570,
    571, 572,
    // state 8, variable 389: 6 calls, 5 equations
    496, 497, 498, 518, 555, 556, 557, 558, 571, 572, 573,
    // state 9, variable 404: 6 calls, 5 equations
    499, 500, 501, 519, 557, 558, 559, 560, 572, 573, 574,
    // state 10, variable 419: 7 calls, 9 equations
    502, 503, 504, 534, 535, 536, 538, 539, 540, 559, 560, 561, 562, 563,
    573, 574,
    // state 11, variable 434: 4 calls, 4 equations
    505, 506, 507, 520, 561, 562, 563, 574,
    // state 12, variable 559: 3 calls, 1 equations
    126, 153, 158, 345,
    // state 13, variable 681: 12 calls, 17 equations
    508, 509, 510, 511, 512, 521, 522, 523, 524, 525, 526, 527, 528, 529,
    530, 531, 532, 533, 534, 535, 536, 537, 538, 539, 540, 565, 568, 571,
    574,
    // state 14, variable 822: 21 calls, 42 equations
    63, 64, 120, 166, 317, 345, 346, 423, 424, 425, 426, 427, 428, 433,
    435, 436, 437, 441, 443, 444, 445, 446, 447, 448, 449, 450, 451, 452,
    453, 454, 455, 456, 457, 458, 459, 460, 461, 462, 463, 464, 465, 466,
    467, 468, 469, 470, 471, 513, 514, 515, 516, 517, 518, 519, 520, 563,
    564, 566, 567, 569, 570, 572, 573,
    // state 15, variable 828: 2 calls, 0 equations
    317, 346,
    // state 16, variable 829: 2 calls, 0 equations
    317, 346,
    // state 17, variable 892: 2 calls, 0 equations
    513, 564,
    // state 18, variable 893: 73 calls, 113 equations
    283, 284, 285, 286, 287, 288, 289, 290, 294, 295, 296, 297, 298, 299,
    300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 312, 313, 316,
    317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330,
    331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 345, 346, 347,
    348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361,
    362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 374, 375,
    376, 377, 379, 380, 381, 382, 383, 384, 385, 386, 387, 388, 389, 390,
    391, 392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403, 404,
    405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418,
    419, 420, 421, 422, 423, 424, 425, 426, 427, 428, 433, 435, 436, 437,
    441, 443, 444, 445, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455,
    456, 457, 458, 459, 460, 461, 462, 463, 464, 465, 466, 467, 468, 469,
    470, 471, 513, 514, 515, 516, 517, 518, 519, 520, 563, 564, 566, 567,
    569, 570, 572, 573,
    // state 19, variable 947: 2 calls, 0 equations
    513, 564,
    // state 20, variable 963: 2 calls, 0 equations
    514, 566,
    // state 21, variable 964: 76 calls, 122 equations
    265, 266, 267, 268, 269, 270, 271, 272, 273, 277, 278, 279, 283, 284,
    285, 286, 287, 288, 289, 290, 294, 295, 296, 297, 298, 299, 300, 301,
    302, 303, 304, 305, 306, 307, 308, 309, 310, 312, 313, 316, 317, 318,
    319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332,
    333, 334, 335, 336, 337, 338, 339, 340, 341, 345, 346, 347, 348, 349,
    350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363,
    364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 374, 375, 376, 377,
    379, 380, 381, 382, 383, 384, 385, 386, 387, 388, 389, 390, 391, 392,
    393, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403, 404, 405, 406,
    407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420,
    421, 422, 423, 424, 425, 426, 427, 428, 433, 435, 436, 437, 441, 443,
    444, 445, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455, 456, 457,
    458, 459, 460, 461, 462, 463, 464, 465, 466, 467, 468, 469, 470, 471,
    513, 514, 515, 516, 517, 518, 519, 520, 563, 564, 566, 567, 569, 570,
    572, 573,
    // state 22, variable 1018: 2 calls, 0 equations
    514, 566,
    // state 23, variable 1034: 2 calls, 0 equations
    515, 567,
    // state 24, variable 1035: 79 calls, 131 equations
    247, 248, 249, 250, 251, 252, 253, 254, 255, 259, 260, 261, 265, 266,
    267, 268, 269, 270, 271, 272, 273, 277, 278, 279, 283, 284, 285, 286,
    287, 288, 289, 290, 294, 295, 296, 297, 298, 299, 300, 301, 302, 303,
    304, 305, 306, 307, 308, 309, 310, 312, 313, 316, 317, 318, 319, 320,
    321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334,
    335, 336, 337, 338, 339, 340, 341, 345, 346, 347, 348, 349, 350, 351,
    352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363, 364, 365,
    366, 367, 368, 369, 370, 371, 372, 373, 374, 375, 376, 377, 379, 380,
    381, 382, 383, 384, 385, 386, 387, 388, 389, 390, 391, 392, 393, 394,
    395, 396, 397, 398, 399, 400, 401, 402, 403, 404, 405, 406, 407, 408,
    409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422,
    423, 424, 425, 426, 427, 428, 433, 435, 436, 437, 441, 443, 444, 445,
    446, 447, 448, 449, 450, 451, 452, 453, 454, 455, 456, 457, 458, 459,
    460, 461, 462, 463, 464, 465, 466, 467, 468, 469, 470, 471, 513, 514,
    515, 516, 517, 518, 519, 520, 563, 564, 566, 567, 569, 570, 572, 573,
    // state 25, variable 1089: 2 calls, 0 equations
    515, 567,
    // state 26, variable 1105: 2 calls, 0 equations
    516, 569,
    // state 27, variable 1106: 82 calls, 140 equations
    229, 230, 231, 232, 233, 234, 235, 236, 237, 241, 242, 243, 247, 248,
    249, 250, 251, 252, 253, 254, 255, 259, 260, 261, 265, 266, 267, 268,
    269, 270, 271, 272, 273, 277, 278, 279, 283, 284, 285, 286, 287, 288,
    289, 290, 294, 295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305,
    306, 307, 308, 309, 310, 312, 313, 316, 317, 318, 319, 320, 321, 322,
    323, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336,
    337, 338, 339, 340, 341, 345, 346, 347, 348, 349, 350, 351, 352, 353,
    354, 355, 356, 357, 358, 359, 360, 361, 362, 363, 364, 365, 366, 367,
    368, 369, 370, 371, 372, 373, 374, 375, 376, 377, 379, 380, 381, 382,
    383, 384, 385, 386, 387, 388, 389, 390, 391, 392, 393, 394, 395, 396,
    397, 398, 399, 400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410,
    411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424,
    425, 426, 427, 428, 433, 435, 436, 437, 441, 443, 444, 445, 446, 447,
    448, 449, 450, 451, 452, 453, 454, 455, 456, 457, 458, 459, 460, 461,
    462, 463, 464, 465, 466, 467, 468, 469, 470, 471, 513, 514, 515, 516,
    517, 518, 519, 520, 563, 564, 566, 567, 569, 570, 572, 573,
    // state 28, variable 1160: 2 calls, 0 equations
    516, 569,
    // state 29, variable 1176: 2 calls, 0 equations
    517, 570,
    // state 30, variable 1177: 85 calls, 149 equations
    211, 212, 213, 214, 215, 216, 217, 218, 219, 223, 224, 225, 229, 230,
    231, 232, 233, 234, 235, 236, 237, 241, 242, 243, 247, 248, 249, 250,
    251, 252, 253, 254, 255, 259, 260, 261, 265, 266, 267, 268, 269, 270,
    271, 272, 273, 277, 278, 279, 283, 284, 285, 286, 287, 288, 289, 290,
    294, 295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307,
    308, 309, 310, 312, 313, 316, 317, 318, 319, 320, 321, 322, 323, 324,
    325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338,
    339, 340, 341, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355,
    356, 357, 358, 359, 360, 361, 362, 363, 364, 365, 366, 367, 368, 369,
    370, 371, 372, 373, 374, 375, 376, 377, 379, 380, 381, 382, 383, 384,
    385, 386, 387, 388, 389, 390, 391, 392, 393, 394, 395, 396, 397, 398,
    399, 400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412,
    413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 426,
    427, 428, 433, 435, 436, 437, 441, 443, 444, 445, 446, 447, 448, 449,
    450, 451, 452, 453, 454, 455, 456, 457, 458, 459, 460, 461, 462, 463,
    464, 465, 466, 467, 468, 469, 470, 471, 513, 514, 515, 516, 517, 518,
    519, 520, 563, 564, 566, 567, 569, 570, 572, 573,
    // state 31, variable 1231: 2 calls, 0 equations
    517, 570,
    // state 32, variable 1247: 2 calls, 0 equations
    518, 572,
    // state 33, variable 1248: 88 calls, 158 equations
    191, 194, 195, 196, 197, 198, 199, 200, 201, 205, 206, 207, 211, 212,
    213, 214, 215, 216, 217, 218, 219, 223, 224, 225, 229, 230, 231, 232,
    233, 234, 235, 236, 237, 241, 242, 243, 247, 248, 249, 250, 251, 252,
    253, 254, 255, 259, 260, 261, 265, 266, 267, 268, 269, 270, 271, 272,
    273, 277, 278, 279, 283, 284, 285, 286, 287, 288, 289, 290, 294, 295,
    296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309,
    310, 312, 313, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326,
    327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340,
    341, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357,
    358, 359, 360, 361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371,
    372, 373, 374, 375, 376, 377, 379, 380, 381, 382, 383, 384, 385, 386,
    387, 388, 389, 390, 391, 392, 393, 394, 395, 396, 397, 398, 399, 400,
    401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414,
    415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 426, 427, 428,
    433, 435, 436, 437, 441, 443, 444, 445, 446, 447, 448, 449, 450, 451,
    452, 453, 454, 455, 456, 457, 458, 459, 460, 461, 462, 463, 464, 465,
    466, 467, 468, 469, 470, 471, 513, 514, 515, 516, 517, 518, 519, 520,
    563, 564, 566, 567, 569, 570, 572, 573,
    // state 34, variable 1302: 2 calls, 0 equations
    518, 572,
    // state 35, variable 1318: 2 calls, 0 equations
    519, 573,
    // state 36, variable 1319: 91 calls, 167 equations
    169, 172, 173, 174, 175, 176, 177, 178, 179, 183, 186, 187, 191, 194,
    195, 196, 197, 198, 199, 200, 201, 205, 206, 207, 211, 212, 213, 214,
    215, 216, 217, 218, 219, 223, 224, 225, 229, 230, 231, 232, 233, 234,
    235, 236, 237, 241, 242, 243, 247, 248, 249, 250, 251, 252, 253, 254,
    255, 259, 260, 261, 265, 266, 267, 268, 269, 270, 271, 272, 273, 277,
    278, 279, 283, 284, 285, 286, 287, 288, 289, 290, 294, 295, 296, 297,
    298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 312,
    313, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328,
    329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 345,
    346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359,
    360, 361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372, 373,
    374, 375, 376, 377, 379, 380, 381, 382, 383, 384, 385, 386, 387, 388,
    389, 390, 391, 392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 402,
    403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416,
    417, 418, 419, 420, 421, 422, 423, 424, 425, 426, 427, 428, 433, 435,
    436, 437, 441, 443, 444, 445, 446, 447, 448, 449, 450, 451, 452, 453,
    454, 455, 456, 457, 458, 459, 460, 461, 462, 463, 464, 465, 466, 467,
    468, 469, 470, 471, 513, 514, 515, 516, 517, 518, 519, 520, 563, 564,
    566, 567, 569, 570, 572, 573,
    // state 37, variable 1373: 2 calls, 0 equations
    519, 573,
    // state 38, variable 1389: 2 calls, 0 equations
    520, 563,
    // state 39, variable 1390: 94 calls, 176 equations
    144, 147, 148, 149, 150, 151, 152, 156, 157, 161, 164, 165, 169, 172,
    173, 174, 175, 176, 177, 178, 179, 183, 186, 187, 191, 194, 195, 196,
    197, 198, 199, 200, 201, 205, 206, 207, 211, 212, 213, 214, 215, 216,
    217, 218, 219, 223, 224, 225, 229, 230, 231, 232, 233, 234, 235, 236,
    237, 241, 242, 243, 247, 248, 249, 250, 251, 252, 253, 254, 255, 259,
    260, 261, 265, 266, 267, 268, 269, 270, 271, 272, 273, 277, 278, 279,
    283, 284, 285, 286, 287, 288, 289, 290, 294, 295, 296, 297, 298, 299,
    300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 312, 313, 316,
    317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330,
    331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 345, 346, 347,
    348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361,
    362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 374, 375,
    376, 377, 379, 380, 381, 382, 383, 384, 385, 386, 387, 388, 389, 390,
    391, 392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403, 404,
    405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418,
    419, 420, 421, 422, 423, 424, 425, 426, 427, 428, 433, 435, 436, 437,
    441, 443, 444, 445, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455,
    456, 457, 458, 459, 460, 461, 462, 463, 464, 465, 466, 467, 468, 469,
    470, 471, 513, 514, 515, 516, 517, 518, 519, 520, 563, 564, 566, 567,
    569, 570, 572, 573,
    // state 40, variable 1444: 2 calls, 0 equations
    520, 563,
};

namespace {

// The statements list[0] .. list[count - 1] of the table, each as the full evaluation makes it,
// with nothing between them: a call with its instance number and the frame's flag, which
// starts at 1 and keeps what a calculation leaves there, and time t.
void RunStateStatements(GlobalSystem* system, double t, double* yprime, double* variables, const int16_t* list,
                        int count) {
    // A fresh frame on the stack for each call, so nothing an earlier member set in a frame, such
    // as the instance or the flag, carries over into this one.
    EvaluationFrame frame;
    // InitEvaluationFrame fills the frame from the system and hands it yprime, where the
    // derivatives come out. The three fields set next are assigned after it, so they hold the
    // values given here whatever the initialisation put in them.
    InitEvaluationFrame(&frame, system, yprime);
    // The statements read and write the array the member was given. From ModelEvaluateForState
    // that is system->variables itself, already holding the state's new value, and the dispatcher
    // restores it afterwards.
    frame.variables = variables;
    frame.flag = 1;
    // The time the calculations see; while inputs are held, the dispatcher has already replaced it
    // with the start time before it gets here.
    frame.time = t;
    // Walks the count entries from list in order. A count of 0 runs no statement. The order
    // matters because a later statement may read a variable that an earlier one in the same group
    // writes.
    for (const int16_t* n = list; n != list + count; ++n) {
        // *n indexes ModelStatements without a bounds check; only the contents of
        // ModelStateStatementList keep it inside the statement table.
        const ModelStatement& s = ModelStatements[*n];
        // Only calls get the frame, and with it yprime, the flag, the instance and the time. Every
        // other statement is treated as an equation and gets the variable array plus the frame's
        // real parameter and store arrays.
        if (s.kind == kStatementCall) {
            // Set per call from the statement itself, because consecutive calls in one group can
            // belong to different instances; the previous call's instance is never reused.
            frame.instance = s.instance;
            s.call(frame);
        } else {
            // An equation writes through the variables pointer, so its result is visible to every
            // later statement in the group, both calls and equations.
            RunModelEquation(s, variables, frame.realParameters, frame.realStore);
        }
    }
}

}  // namespace

// Member for state 0: puts y[index] into variable 267, then runs the 8 statements at offset 0 of
// the list. index only selects the element of y; which variable is written is fixed in each
// member, so the member must be called with the index of its own state.
void ModelStateFunction0(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double*, void*, int index) {
    variables[267] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 0, 8);
}

// Same shape as every member. Offset 8 and count 14 equal ModelStateStatementStart[1] and
// ModelStateStatementStart[2] - ModelStateStatementStart[1] = 22 - 8, the group of 7 calls and 7
// equations for variable 284.
void ModelStateFunction1(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double*, void*, int index) {
    variables[284] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 8, 14);
}

void ModelStateFunction2(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double*, void*, int index) {
    variables[299] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 22, 11);
}

void ModelStateFunction3(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double*, void*, int index) {
    variables[314] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 33, 11);
}

// State 4 runs 15 statements from offset 44; among them are 538 to 540, which the groups of states
// 7, 10 and 13 also run.
void ModelStateFunction4(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double*, void*, int index) {
    variables[329] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 44, 15);
}

void ModelStateFunction5(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double*, void*, int index) {
    variables[344] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 59, 11);
}

void ModelStateFunction6(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double*, void*, int index) {
    variables[359] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 70, 11);
}

void ModelStateFunction7(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double*, void*, int index) {
    variables[374] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 81, 16);
}

void ModelStateFunction8(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double*, void*, int index) {
    variables[389] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 97, 11);
}

void ModelStateFunction9(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double*, void*, int index) {
    variables[404] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 108, 11);
}

void ModelStateFunction10(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[419] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 119, 16);
}

void ModelStateFunction11(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[434] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 135, 8);
}

// State 12 has one of the shortest non-trivial groups: 4 statements from offset 143, three calls
// and one equation, reaching back to statement 126.
void ModelStateFunction12(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[559] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 143, 4);
}

// State 13's group of 29 starts at offset 147 and runs statements 508 to 540 apart from a gap
// between 512 and 521, then four of 565 to 574.
void ModelStateFunction13(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[681] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 147, 29);
}

// State 14's 63 statements reach furthest back in the statement order of any group, down to
// statement 63.
void ModelStateFunction14(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[822] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 176, 63);
}

// States 15 and 16 run the same two statements, 317 and 346, so their columns differ only in which
// variable received the new value.
void ModelStateFunction15(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[828] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 239, 2);
}

void ModelStateFunction16(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[829] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 241, 2);
}

void ModelStateFunction17(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[892] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 243, 2);
}

// Offset 245 and count 186, that is ModelStateStatementStart[19] - ModelStateStatementStart[18] =
// 431 - 245. From here on, each of states 21, 24, … 39 runs all of the previous long group plus 12
// earlier statements, growing from 186 to 270 entries.
void ModelStateFunction18(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[893] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 245, 186);
}

void ModelStateFunction19(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[947] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 431, 2);
}

void ModelStateFunction20(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[963] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 433, 2);
}

// 198 entries: statements 265 to 279 (12 of them), followed by exactly state 18's group.
void ModelStateFunction21(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[964] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 435, 198);
}

void ModelStateFunction22(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1018] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 633, 2);
}

void ModelStateFunction23(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1034] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 635, 2);
}

void ModelStateFunction24(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1035] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 637, 210);
}

void ModelStateFunction25(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1089] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 847, 2);
}

void ModelStateFunction26(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1105] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 849, 2);
}

void ModelStateFunction27(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1106] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 851, 222);
}

void ModelStateFunction28(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1160] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1073, 2);
}

void ModelStateFunction29(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1176] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1075, 2);
}

void ModelStateFunction30(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1177] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1077, 234);
}

void ModelStateFunction31(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1231] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1311, 2);
}

void ModelStateFunction32(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1247] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1313, 2);
}

void ModelStateFunction33(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1248] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1315, 246);
}

void ModelStateFunction34(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1302] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1561, 2);
}

void ModelStateFunction35(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1318] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1563, 2);
}

void ModelStateFunction36(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1319] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1565, 258);
}

void ModelStateFunction37(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1373] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1823, 2);
}

void ModelStateFunction38(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1389] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1825, 2);
}

void ModelStateFunction39(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1390] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 1827, 270);
}

// The last member: 2 statements at offset 2097, ending at entry 2099, which is
// kModelStateStatementCount, the end of the list.
void ModelStateFunction40(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double*, void*, int index) {
    variables[1444] = y[index];
    RunStateStatements(system, t, yprime, variables, ModelStateStatementList + 2097, 2);
}

// Entry k is the member for state k. The dispatcher indexes the table with the state number it has
// just range-checked and passes that same number on as index.
const ModelStateFunction ModelStateFunctionTable[kModelStateCount] = {
    ModelStateFunction0, ModelStateFunction1, ModelStateFunction2, ModelStateFunction3, ModelStateFunction4,
    ModelStateFunction5, ModelStateFunction6, ModelStateFunction7, ModelStateFunction8, ModelStateFunction9,
    ModelStateFunction10, ModelStateFunction11, ModelStateFunction12, ModelStateFunction13, ModelStateFunction14,
    ModelStateFunction15, ModelStateFunction16, ModelStateFunction17, ModelStateFunction18, ModelStateFunction19,
    ModelStateFunction20, ModelStateFunction21, ModelStateFunction22, ModelStateFunction23, ModelStateFunction24,
    ModelStateFunction25, ModelStateFunction26, ModelStateFunction27, ModelStateFunction28, ModelStateFunction29,
    ModelStateFunction30, ModelStateFunction31, ModelStateFunction32, ModelStateFunction33, ModelStateFunction34,
    ModelStateFunction35, ModelStateFunction36, ModelStateFunction37, ModelStateFunction38, ModelStateFunction39,
    ModelStateFunction40,
};

// One Jacobian column of the runtime's integrators: the derivatives at y, where only
// y[index] differs from the point of the last full evaluation. The evaluation time is t
// even while inputs are held (the calculations then get the start time); the variable
// array is saved in the scratch copy and put back, the evaluation counted. A stop inside
// the member leaves the array as the member left it and the count as it was.
void ModelEvaluateForState(GlobalSystem* system, double t, double* y, double* yp, void* spare, int index) {
    // The table has no entry beyond the last state: an index outside it would call through
    // whatever lies behind the table.
    if (index < 0 || index >= kModelStateCount) {
        // Reports the rejected index together with the valid range, whose upper bound is computed
        // from kModelStateCount, so the message follows any change in the state count.
        VexFprintf(stderr, "\nModelEvaluateForState: state index %d is not in range [0..%d].\n", index,
                   kModelStateCount - 1);
        // Exit status 1. The range check comes before the time is set or the array is saved.
        SystemExit(1);
    }
    // The evaluation time is recorded from the t passed in, before the held-inputs case replaces
    // the local t. The recorded time and the time the calculations see can therefore differ.
    SetEvaluationTime(t);
    // Only the local t changes; the caller's t is a copy taken by value.
    if (holdinputs()) t = GetStartTime();
    // Copies all kModelVariableCount doubles into previousVariables, overwriting whatever it held,
    // so afterwards it holds the array as it was on entry. The member then works on
    // system->variables in place, so the statements find every variable as it was on entry except
    // the state's own.
    std::memcpy(system->previousVariables, system->variables, sizeof(double) * kModelVariableCount);
    // yp is passed both as the derivative array and as yprime2, which the member does not read.
    // For example, index 18 runs ModelStateFunction18, which sets variables[893] = y[18] and runs
    // 186 statements from offset 245.
    ModelStateFunctionTable[index](system, t, y, yp, system->variables, yp, spare, index);
    // Copies back every variable, including the state's own and all the statements wrote, so the
    // array leaves as it came while what the calls wrote into yp remains.
    std::memcpy(system->variables, system->previousVariables, sizeof(double) * kModelVariableCount);
    // Counts one evaluation per column, whatever the group's length: a two-statement state such as
    // 15 counts the same as the 270-statement state 39.
    CountModelEvaluation(system);
}
