# Encodings that the exports' first instructions seldom show: VEX and EVEX, three-byte maps,
# prefixes, immediates of every size, and every addressing form. Assembled and disassembled at
# build time, so that objdump (not this file) says what each length is.
    .intel_syntax noprefix
    .text
extra:
    vzeroupper
    vzeroall
    vmovdqu ymm0, [rip + 0x1234]
    vmovaps xmm1, xmm2
    vpshufd ymm3, [rax + rbx*4 + 0x10], 0x1b
    vpsrldq xmm4, xmm5, 3
    vcmpps ymm6, ymm7, [rsp], 1
    vpermq ymm8, ymm9, 0x4e
    vpblendd ymm10, ymm11, [r12 + 8], 0xf0
    vpshufb ymm12, ymm13, [r13]
    vfmadd231ps zmm1, zmm2, [rax + 0x40]
    vmovdqu64 zmm3, [rip + 0x100]
    vpternlogd zmm4, zmm5, zmm6, 0xff
    vaddps zmm7{k1}{z}, zmm8, zmm9
    vpbroadcastd xmm14, xmm15
    andn eax, ebx, ecx
    shlx r8, r9, r10
    rorx eax, [rip + 0x20], 5
    pshufb xmm0, [rip + 0x30]
    palignr xmm1, xmm2, 4
    pblendw xmm3, [rcx], 0x0f
    pextrd eax, xmm4, 2
    crc32 eax, byte ptr [rsi]
    movbe rax, [rdi]
    pshufd xmm5, xmm6, 0x39
    psrldq xmm7, 8
    cmpps xmm0, xmm1, 2
    shufps xmm2, [rip + 0x40], 0x44
    movdqa xmm8, [rip + 0x50]
    endbr64
    lfence
    xgetbv
    rdtsc
    cpuid
    syscall
    ud2
    popcnt rax, [rbx + rcx*8 - 0x80]
    bt eax, 5
    shld eax, ebx, 3
    shrd rax, rdx, cl
    cmovz rax, [rip - 0x10]
    sete byte ptr [rip + 0x60]
    movzx eax, word ptr [rax]
    bswap r11
    cmpxchg16b [r8]
    lock xadd [rbx], eax
    prefetchnta [rax]
    nop dword ptr [rax + rax*1 + 0]
    nop word ptr cs:[rax + rax*1 + 0]
    mov rax, 0x123456789abcdef0
    movabs al, [0x1122334455667788]
    movabs [0x1122334455667788], rax
    mov eax, 0x12345678
    mov ax, 0x1234
    mov al, 0x12
    mov r15, -1
    mov qword ptr [rip + 0x1000], 0x12345678
    mov byte ptr [rip + 0x1000], 0x12
    mov word ptr [rbp - 8], 0x1234
    cmp dword ptr [rip + 0x70], 0x7fffffff
    cmp byte ptr [rip + 0x70], 1
    add rsp, 0x28
    sub rsp, 0x1000
    imul eax, ebx, 0x12345
    imul ax, bx, 0x12
    test byte ptr [rip + 0x80], 0x40
    test dword ptr [rax], 0x1000
    test ax, 0x1234
    not qword ptr [rsp + 8]
    neg r9d
    push 0x12345678
    push 0x12
    push r12
    pop r13
    enter 0x20, 0
    leave
    ret 8
    ret
    int3
    int 0x2d
    lea rax, [rip + 0x1234]
    lea r8, [rsp + r9*2 + 0x12345678]
    lea rcx, [rbp]
    lea rdx, [r13 + 0]
    lea rsi, [0x1234]
    lea edi, [eax + ebx]
    mov rax, gs:[0x30]
    mov eax, fs:[rax]
    jmp qword ptr [rip + 0x200]
    call qword ptr [rip + 0x300]
    jmp rax
    call r11
    jmp qword ptr [rax + 8]
    rep movsb
    rep stosq
    xchg ax, ax
    fld qword ptr [rip + 0x10]
    fstp st(1)
    fnstcw [rsp]
    jmp near_target
    jmp extra
    call near_target
    jne near_target
    jz extra
    jecxz near_target
    jrcxz near_target
    loop near_target
    loopne near_target
    jmp far_target
    call far_target
    jl far_target
    xbegin far_target
    xabort 3
    xend
near_target:
    nop
    .skip 300, 0x90
far_target:
    ret
